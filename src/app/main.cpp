#include <cstdio>
int main() { std::puts("vornak"); return 0; }
