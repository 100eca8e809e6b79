// The floor for start-up: a program that does nothing, linked statically or
// dynamically as the program it is compared with is.
int main(void) { return 0; }
