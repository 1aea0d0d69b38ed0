// The smallest process there is, the yardstick of the headless figures:
// what starting and ending a C++ program costs on this machine. Built twice,
// once as it is and once linked against the libraries the window needs
// (bench/CMakeLists.txt), so that the figures show what loading them costs.
int main() {}
