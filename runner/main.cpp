#include <cstdio>
int main() { std::puts("usage: ostrel run JOB"); return 2; }
