// SDL's atoms come from the X server in one exchange: the first of them asked for brings the
// rest into the X library's cache, each the atom the server has under that name, and an atom
// outside them, or one asked for only if it exists, is asked for as before.

#include "hosts/sdl/x11_atoms.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/x_session.h"
// Last: the X library's macros (None, Bool) would break the test framework's names.
#include <X11/Xlib.h>

namespace hoplark {
namespace {

struct Closer {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using Connection = std::unique_ptr<Display, Closer>;

// The requests the connection has sent so far.
unsigned long sent(Display* display) {
  return NextRequest(display) - 1;
}

std::string nameOn(Display* display, Atom atom) {
  char* name = XGetAtomName(display, atom);
  std::string copy = name != nullptr ? name : "";
  if (name != nullptr) XFree(name);
  return copy;
}

TEST(X11Atoms, TheFirstStartAtomBringsTheRestInOneExchange) {
  testing::XSession x;
  ASSERT_TRUE(x.ok()) << x.error();
  const Connection game(XOpenDisplay(x.display().c_str()));
  const Connection other(XOpenDisplay(x.display().c_str()));
  ASSERT_TRUE(game && other);
  const auto atoms = sdlStartAtoms();
  ASSERT_GT(atoms.size(), 40U);

  const unsigned long before = sent(game.get());
  const Atom first = XInternAtom(game.get(), atoms[3], False);
  const unsigned long asked = sent(game.get()) - before;
  EXPECT_EQ(asked, atoms.size()) << "one request for each atom, sent together";
  EXPECT_NE(first, None);
  for (const char* name : atoms) {
    const Atom atom = XInternAtom(game.get(), name, False);
    EXPECT_EQ(sent(game.get()) - before, asked) << name << " was asked for again";
    // A connection with a cache of its own reads the name from the server.
    EXPECT_EQ(nameOn(other.get(), atom), name);
  }
}

TEST(X11Atoms, OtherAtomsAreAskedForAsBefore) {
  testing::XSession x;
  ASSERT_TRUE(x.ok()) << x.error();
  const Connection game(XOpenDisplay(x.display().c_str()));
  ASSERT_TRUE(game);
  const unsigned long before = sent(game.get());
  // Not there, and asked for only if it exists: not made, and not the others either.
  EXPECT_EQ(XInternAtom(game.get(), "HOPLARK_NOT_MADE", True), None);
  EXPECT_EQ(XInternAtom(game.get(), sdlStartAtoms()[0], True), None);
  EXPECT_EQ(sent(game.get()) - before, 2U);
  const Atom made = XInternAtom(game.get(), "HOPLARK_MADE", False);
  EXPECT_NE(made, None);
  EXPECT_EQ(sent(game.get()) - before, 3U);
  EXPECT_EQ(XInternAtom(game.get(), "HOPLARK_MADE", True), made);
  EXPECT_EQ(nameOn(game.get(), made), "HOPLARK_MADE");
}

}  // namespace
}  // namespace hoplark
