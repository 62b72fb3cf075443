/* A 64-bit program of the tests' 64-bit product: it only has to be one. */
int main(void) { return 0; }
