// The program that links one layer's library whole with only the libraries that layer may use
// (tests/CMakeLists.txt): that it links at all is the check, so it does nothing.

int main() {
  return 0;
}
