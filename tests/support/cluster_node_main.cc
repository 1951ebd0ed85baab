// The test node as a program, for the end-to-end script: prints its port, plays each
// argument as a line once a client has logged in, and runs until it is killed.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "cluster_node.h"

int main(int argc, char** argv) {
  mx::testing::ClusterNode node;
  std::printf("%d\n", node.Port());
  std::fflush(stdout);
  for (int i = 1; i < argc; ++i) node.Play(std::string(argv[i]) + "\r\n");
  for (;;) pause();
}
