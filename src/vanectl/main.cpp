#include "vanectl/vanectl.h"

int main(int argc, char **argv) {
  return vane::ctl::Main(argc, argv);
}
