// Runs a fuzz target without libFuzzer (GCC builds, CI): every seed of its corpus, then a fixed
// number of deterministic mutations of those seeds. A crash or sanitizer report fails the run.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::string mutate(std::string s, std::mt19937& rng) {
    static const char tokens[] = "\"\n\r,;<>/&=\\{}[]0123456789.-e \t";
    int edits = 1 + int(rng() % 8);
    for (int k = 0; k < edits; ++k) {
        size_t pos = s.empty() ? 0 : rng() % (s.size() + 1);
        switch (rng() % 5) {
        case 0: // flip a byte
            if (!s.empty()) s[pos % s.size()] = char(rng());
            break;
        case 1: // insert a character the parsers care about
            s.insert(pos, 1, tokens[rng() % (sizeof tokens - 1)]);
            break;
        case 2: // delete a run
            if (!s.empty()) s.erase(pos % s.size(), 1 + rng() % 16);
            break;
        case 3: // duplicate a run
            if (!s.empty()) {
                size_t p = pos % s.size();
                s.insert(p, s.substr(p, 1 + rng() % 32));
            }
            break;
        default: // cut the tail
            s.resize(pos);
            break;
        }
    }
    return s;
}

} // namespace

int main(int argc, char** argv) {
    // replay CORPUS_DIR [ITERATIONS]
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR [ITERATIONS]\n", argv[0]);
        return 2;
    }
    long iterations = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 5000;
    std::vector<std::string> seeds;
    for (auto& entry : std::filesystem::directory_iterator(argv[1])) {
        std::ifstream in(entry.path(), std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (seeds.empty()) {
        std::fprintf(stderr, "no seeds in %s\n", argv[1]);
        return 2;
    }
    auto run = [](const std::string& s) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    };
    for (auto& s : seeds) run(s);
    std::mt19937 rng(20261223);
    for (long i = 0; i < iterations; ++i) run(mutate(seeds[rng() % seeds.size()], rng));
    std::printf("%zu seeds, %ld mutations: no fault\n", seeds.size(), iterations);
    return 0;
}
