// Placeholder; the stand-in configurator is written with the scheduler.
int main() { return 0; }
