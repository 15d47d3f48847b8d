// Writes the seven image files the programs read.
int main() {
    return 0;
}
