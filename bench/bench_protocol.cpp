// The protocol at 1 000, 10 000 and 100 000 lines: its save against a plain write and fsync
// of the same bytes, the memory of its view RE_LOG against the bytes of its lines, and the
// opening of the day's file with the view shown against a plain read of that file.
//
//   build/bench/bench_protocol [pairs=15]
//
// Save: Protocol::Save (drive probe, temporary file, write, fsync, rename) paired with open,
// write, fsync and close of the same bytes in the same folder, in alternating order.
// View memory: the heap that a view over the lines takes once shown (630x470, offscreen) and
// painted, less what a view over no lines takes, against the bytes of the lines.
// Open: Protocol::Open (load, start banner, save) with the view shown, up to the view laid out
// and painted, paired with a plain read of the same file and a write+fsync of its bytes.
// Replace (last, so that its files take nothing from the rows above): Protocol::Save paired
// with the system calls alone that a save cannot do without: a temporary file written and
// flushed, and its rename over the file (the save's temporary file is the drive's probe).

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/Clock.h"
#include "scheduler/Protocol.h"
#include "scheduler/ui/ProtocolView.h"
#include "support/Cp1251.h"
#include "support/DateTime.h"

namespace {

std::vector<std::string> Lines(int count) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(count));
    const std::string text = kelv::Ru("Обновление списка задач : ") + "19.12.2026 08:00:00 #";
    for (int i = 0; i < count; ++i) lines.push_back(text + std::to_string(i));
    return lines;
}

// All of `bytes` written to `fd` and flushed to the disk.
void WriteAllAndSync(int fd, const std::string& bytes) {
    if (fd < 0) std::abort();
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) std::abort();
        done += static_cast<size_t>(n);
    }
    if (fsync(fd) != 0) std::abort();
}

void WriteAndSync(const std::string& file, const std::string& bytes) {
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    WriteAllAndSync(fd, bytes);
    if (close(fd) != 0) std::abort();
}

// The temporary file, its write and flush, and the rename: a save's own floor.
void WriteAndReplace(const std::string& file, const std::string& bytes) {
    std::string temp = file + ".bare-XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    WriteAllAndSync(fd, bytes);
    if (close(fd) != 0 || rename(temp.c_str(), file.c_str()) != 0) std::abort();
}

// `pairs` saves of `protocol`, each paired with one run of `floor`, the two in turn first.
template <typename Floor>
bench::Paired PairedSaves(kelv::Protocol& protocol, int pairs, Floor&& floor) {
    bench::Paired saves;
    for (int r = 0; r < pairs; ++r) {
        double s, f;
        if (r % 2) {
            f = bench::TimeMs(floor);
            s = bench::TimeMs([&] { protocol.Save(); });
        } else {
            s = bench::TimeMs([&] { protocol.Save(); });
            f = bench::TimeMs(floor);
        }
        if (protocol.LastSaveFailed()) std::abort();
        saves.Add(s, f);
    }
    return saves;
}

void ReadWhole(const std::string& file) {
    std::string bytes;
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) std::abort();
    char buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(n));
    close(fd);
    if (bytes.empty()) std::abort();
}

size_t HeapInUse() {
    malloc_trim(0);
    return mallinfo2().uordblks;
}

// The view shown, laid out and painted.
void ShowAndPaint(kelv::ProtocolView& view) {
    view.resize(630, 470);
    view.show();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

// Heap taken by a view over `protocol`, shown and painted.
double ViewHeap(kelv::Protocol& protocol) {
    const size_t before = HeapInUse();
    auto view = std::make_unique<kelv::ProtocolView>(protocol);
    ShowAndPaint(*view);
    const size_t after = HeapInUse();
    view.reset();
    return static_cast<double>(after) - static_cast<double>(before);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int appArgc = 1;
    QApplication app(appArgc, argv);
    const int pairs = bench::PairsArgument(argc, argv);
    bench::TempDir temp("kelv-bench-protocol");
    const std::string dir = temp.path().string() + "/";
    const std::string floorFile = dir + "floor.txt";

    std::printf("the protocol against its floors (pairs %d)\n", pairs);
    bench::PrintHeader("median", "floor");
    kelv::Protocol empty(dir + "none/");
    for (int n : {1000, 10000, 100000}) {
        const std::string size = ", " + std::to_string(n) + " lines";
        kelv::Protocol protocol(dir);
        for (const auto& line : Lines(n)) protocol.Append(line);
        const std::string bytes = protocol.FileContent();
        double lineBytes = 0;
        for (const auto& line : protocol.Lines()) lineBytes += static_cast<double>(line.size());

        bench::PrintRow("save ms (write+fsync)" + size,
                        PairedSaves(protocol, pairs, [&] { WriteAndSync(floorFile, bytes); }));

        bench::Paired memory;
        const int memoryRounds = std::max(3, pairs / (n >= 100000 ? 3 : 1));
        for (int r = 0; r < memoryRounds; ++r)
            memory.Add(ViewHeap(protocol) - ViewHeap(empty), lineBytes);
        bench::PrintRow("view heap bytes (line bytes)" + size, memory, "%12.0f");

        // The day's file as the saves left it; Open loads it and adds the start banner.
        const std::string dayFile = protocol.FilePathForDate(kelv::ShortDateText(kelv::Now()));
        const std::string dayBytes = bytes;
        bench::Paired opening;
        for (int r = 0; r < pairs; ++r) {
            WriteAndSync(dayFile, dayBytes);
            kelv::Protocol reopened(dir);
            auto view = std::make_unique<kelv::ProtocolView>(reopened);
            ShowAndPaint(*view);
            const double f = bench::TimeMs([&] {
                ReadWhole(dayFile);
                WriteAndSync(floorFile, dayBytes);
            });
            const double o = bench::TimeMs([&] {
                reopened.Open();
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents();
            });
            opening.Add(o, f);
        }
        bench::PrintRow("open ms, view shown (read, write+fsync)" + size, opening);
    }
    const std::string bareFile = dir + "bare.txt";
    for (int n : {1000, 10000, 100000}) {
        kelv::Protocol protocol(dir);
        for (const auto& line : Lines(n)) protocol.Append(line);
        const std::string bytes = protocol.FileContent();
        bench::PrintRow("save ms (temp+fsync+rename), " + std::to_string(n) + " lines",
                        PairedSaves(protocol, pairs, [&] { WriteAndReplace(bareFile, bytes); }));
    }
    return 0;
}
