#pragma once
// The program's standard input, output and error, made sure of at its start. A program started
// with one of them closed would otherwise hand that descriptor to the first file it opens, and
// its messages (written to standard error) would land inside that file: a WAV dump, a record.

namespace hoplark {

// Which of the three the program was started without.
struct ClosedStreams {
  bool input = false, output = false, error = false;
};

// Opens the null device on each of the three standard descriptors that is closed, so that none
// can be reused by a file; says which were closed, so that what was meant for one of them (the
// help on standard output) is not thought written. Called first thing, before any file is
// opened.
ClosedStreams openClosedStandardStreams();

}  // namespace hoplark
