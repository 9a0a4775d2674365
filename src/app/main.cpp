// Placeholder; the entry point is written with the main window.
int main() {
    return 0;
}
