// The floor for start-up: a program that does nothing, linked like any C program.
int main(void) { return 0; }
