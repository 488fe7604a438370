// Placeholder until the charmap generator lands.
int main() { return 1; }
