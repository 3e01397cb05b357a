// main() of a fuzz target built without libFuzzer (any compiler): feeds
// LLVMFuzzerTestOneInput inputs made from a fixed seed, for a given time or
// number of runs, so that a short run in the test suite is the same every
// time on the same build. Inputs are random bytes and mutations of earlier
// inputs and of the files named on the command line (a seed corpus). Takes
// libFuzzer's own flags, so one command line serves both builds:
//   fuzz_x [-max_total_time=SECONDS] [-runs=N] [-seed=N] [-max_len=N] [FILE|DIR...]

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Options {
    double seconds = 5;
    long long runs = -1;
    unsigned seed = 1;
    std::size_t maxLen = 512;
    std::vector<std::string> corpus;
};

bool flag(const char* arg, const char* name, std::string& value)
{
    const std::size_t n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0 || arg[n] != '=')
        return false;
    value = arg + n + 1;
    return true;
}

Options parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string v;
        if (flag(argv[i], "-max_total_time", v))
            o.seconds = std::atof(v.c_str());
        else if (flag(argv[i], "-runs", v))
            o.runs = std::atoll(v.c_str());
        else if (flag(argv[i], "-seed", v))
            o.seed = unsigned(std::strtoul(v.c_str(), nullptr, 10));
        else if (flag(argv[i], "-max_len", v))
            o.maxLen = std::size_t(std::max(1L, std::atol(v.c_str())));
        else if (argv[i][0] != '-')
            o.corpus.emplace_back(argv[i]);
        // other libFuzzer flags mean nothing here
    }
    return o;
}

Bytes readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<Bytes> loadCorpus(const std::vector<std::string>& names)
{
    std::vector<Bytes> out;
    for (const std::string& name : names) {
        std::error_code ec;
        if (std::filesystem::is_directory(name, ec)) {
            std::vector<std::filesystem::path> files;
            for (const auto& e : std::filesystem::directory_iterator(name, ec))
                if (e.is_regular_file())
                    files.push_back(e.path());
            std::sort(files.begin(), files.end()); // the same order every time
            for (const auto& f : files)
                out.push_back(readFile(f));
        } else if (std::filesystem::is_regular_file(name, ec)) {
            out.push_back(readFile(name));
        }
    }
    return out;
}

class Mutator {
public:
    Mutator(unsigned seed, std::size_t maxLen) : m_rng(seed), m_maxLen(maxLen) {}

    std::size_t below(std::size_t n)
    {
        return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(m_rng);
    }
    std::uint8_t byte()
    {
        // Now and then a byte that parsers care about.
        static const std::uint8_t interesting[] = {0,   1,   '\t', '\n', '\r', ' ', '"', '#', '&', '\'', ';',
                                                   '<', '>', '0',  '9',  'A',  'R', 'P', 'G', 'x', 0x7f, 0xff};
        return below(4) == 0 ? interesting[below(sizeof interesting)] : std::uint8_t(below(256));
    }

    Bytes random()
    {
        Bytes b(below(m_maxLen + 1));
        for (auto& c : b)
            c = byte();
        return b;
    }

    Bytes mutate(Bytes b, const std::vector<Bytes>& pool)
    {
        const std::size_t steps = 1 + below(4);
        for (std::size_t s = 0; s < steps; ++s) {
            switch (below(6)) {
            case 0: // change a byte
                if (!b.empty())
                    b[below(b.size())] = byte();
                break;
            case 1: // flip a bit
                if (!b.empty())
                    b[below(b.size())] ^= std::uint8_t(1u << below(8));
                break;
            case 2: // insert bytes
                if (b.size() < m_maxLen) {
                    const std::size_t at = below(b.size() + 1);
                    const std::size_t n = 1 + below(std::min<std::size_t>(8, m_maxLen - b.size()));
                    Bytes ins(n);
                    for (auto& c : ins)
                        c = byte();
                    b.insert(b.begin() + std::ptrdiff_t(at), ins.begin(), ins.end());
                }
                break;
            case 3: // erase bytes
                if (!b.empty()) {
                    const std::size_t at = below(b.size());
                    const std::size_t n = 1 + below(std::min<std::size_t>(8, b.size() - at));
                    b.erase(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + n));
                }
                break;
            case 4: // copy a piece of another input in
                if (!pool.empty()) {
                    const Bytes& other = pool[below(pool.size())];
                    if (!other.empty() && b.size() < m_maxLen) {
                        const std::size_t from = below(other.size());
                        const std::size_t n =
                            1 + below(std::min<std::size_t>({other.size() - from, m_maxLen - b.size(), 32}));
                        b.insert(b.begin() + std::ptrdiff_t(below(b.size() + 1)), other.begin() + std::ptrdiff_t(from),
                                 other.begin() + std::ptrdiff_t(from + n));
                    }
                }
                break;
            default: // repeat a piece
                if (!b.empty() && b.size() < m_maxLen) {
                    const std::size_t at = below(b.size());
                    const std::size_t n = 1 + below(std::min<std::size_t>({b.size() - at, m_maxLen - b.size(), 16}));
                    const Bytes piece(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + n));
                    b.insert(b.begin() + std::ptrdiff_t(at), piece.begin(), piece.end());
                }
                break;
            }
        }
        return b;
    }

private:
    std::mt19937 m_rng;
    std::size_t m_maxLen;
};

} // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    const Options o = parse(argc, argv);
    std::vector<Bytes> pool = loadCorpus(o.corpus);
    for (const Bytes& b : pool)
        LLVMFuzzerTestOneInput(b.data(), b.size());

    Mutator m(o.seed, o.maxLen);
    constexpr std::size_t kPoolLimit = 256;
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    long long runs = 0;
    while ((o.runs < 0 || runs < o.runs) && (o.runs >= 0 || elapsed() < o.seconds)) {
        Bytes input = pool.empty() || m.below(4) == 0 ? m.random() : m.mutate(pool[m.below(pool.size())], pool);
        LLVMFuzzerTestOneInput(input.data(), input.size());
        ++runs;
        // Keep some inputs to build on; an old one makes room now and then.
        if (pool.size() < kPoolLimit)
            pool.push_back(std::move(input));
        else if (m.below(8) == 0)
            pool[m.below(pool.size())] = std::move(input);
    }
    const double secs = elapsed();
    std::printf("Done %lld runs in %.1f s (%.0f runs/s), seed %u\n", runs, secs, secs > 0 ? double(runs) / secs : 0.0,
                o.seed);
    return 0;
}
