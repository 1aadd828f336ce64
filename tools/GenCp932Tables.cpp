// Placeholder until the generator lands.
#include <fstream>
int main(int argc, char** argv) {
    if (argc < 2)
        return 1;
    std::ofstream out(argv[1]);
    out << "// generated\n";
    return 0;
}
