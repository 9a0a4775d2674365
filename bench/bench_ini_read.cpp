// One uncached read of a launch time from a 30-key task profile, by our INI layer, by inih
// (parsing the same file each time), by QSettings (IniFormat, a new object per read; Qt keeps
// a cache of parsed files, so it does not parse on every read) and by a bare open, read and
// close of the same file: the floor that no reader which goes to the file can beat.
// All of them read the file from the page cache. Prints ns per read and the ratio to the floor.

#include <fcntl.h>
#include <unistd.h>

#include <QSettings>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/Ini.h"

#ifdef KELV_HAVE_INIH
#include <ini.h>
#endif

namespace {

const char kProfile[] =
    "[COMMON]\r\n"
    "INI-string=/D\"/srv/1c/buh\" /NAdmin /P\r\n"
    "PRM-file=\"/opt/kelvadrun/PRM/buh.prm\"\r\n"
    "InsertDateInFileName=1\r\n"
    "PrefixIfInsertDate=Buh\r\n"
    "ControlMode=3\r\n"
    "Comment=Main accounting base\r\n"
    "Active=1\r\n"
    "Owner=accounting\r\n"
    "Priority=2\r\n"
    "Retries=0\r\n"
    "[TIME-EXEC]\r\n"
    "Active1=1\r\n"
    "Time1=10:00\r\n"
    "Active2=1\r\n"
    "Time2=10:15\r\n"
    "Active3=1\r\n"
    "Time3=10:30\r\n"
    "Active4=1\r\n"
    "Time4=10:45\r\n"
    "Active5=1\r\n"
    "Time5=11:00\r\n"
    "Active6=0\r\n"
    "Time6=\r\n"
    "Active7=0\r\n"
    "Time7=\r\n"
    "[ACTION]\r\n"
    "DateLastExec=27.03.2003\r\n"
    "LastResult=0\r\n"
    "LastDuration=125\r\n"
    "LastUser=admin\r\n"
    "LastHost=server\r\n";

std::string gPath;
volatile size_t gSink = 0;

std::string ReadOurs() {
    return kelv::IniReadStr(gPath, "TIME-EXEC", "Time3", "");
}

std::string ReadFloor() {
    char buf[65536];
    const int fd = open(gPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::string();
    const ssize_t n = read(fd, buf, sizeof buf);
    close(fd);
    gSink = gSink + static_cast<size_t>(n) + static_cast<unsigned char>(buf[0]);
    return "10:30";  // the floor finds nothing; it only pays for the file
}

#ifdef KELV_HAVE_INIH
int InihHandler(void* user, const char* section, const char* name, const char* value) {
    if (strcasecmp(section, "TIME-EXEC") == 0 && strcasecmp(name, "Time3") == 0) {
        *static_cast<std::string*>(user) = value;
    }
    return 1;
}

std::string ReadInih() {
    std::string value;
    ini_parse(gPath.c_str(), InihHandler, &value);
    return value;
}
#endif

std::string ReadQSettings() {
    QSettings settings(QString::fromStdString(gPath), QSettings::IniFormat);
    return settings.value("TIME-EXEC/Time3").toString().toStdString();
}

struct Reader {
    const char* name;
    std::function<std::string()> read;
    double best = 1e300;
};

}  // namespace

int main(int argc, char** argv) {
    const int iterations = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;

    char folder[] = "/tmp/kelv-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) return 1;
    gPath = std::string(folder) + "/Kelvtask.ini";
    {
        const int fd = open(gPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || write(fd, kProfile, sizeof kProfile - 1) != ssize_t(sizeof kProfile - 1))
            return 1;
        close(fd);
    }

    std::vector<Reader> readers;
    readers.push_back({"open+read+close (floor)", ReadFloor});
    readers.push_back({"kelv IniReadStr", ReadOurs});
#ifdef KELV_HAVE_INIH
    readers.push_back({"inih ini_parse", ReadInih});
#endif
    readers.push_back({"QSettings (cached parse)", ReadQSettings});

    for (auto& r : readers) {
        const std::string v = r.read();
        if (v != "10:30") {
            std::fprintf(stderr, "%s read \"%s\" instead of \"10:30\"\n", r.name, v.c_str());
            return 1;
        }
    }

    // Rounds interleave the readers, so a slow moment of the machine hits all of them; the
    // best round of each counts.
    for (int round = 0; round < rounds; ++round) {
        for (auto& r : readers) {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < iterations; ++i) gSink = gSink + r.read().size();
            const auto stop = std::chrono::steady_clock::now();
            const double ns =
                std::chrono::duration<double, std::nano>(stop - start).count() / iterations;
            r.best = std::min(r.best, ns);
        }
    }

    std::printf(
        "One read of Time3 from a %zu-byte, 30-key profile (best of %d rounds x %d reads)\n",
        sizeof kProfile - 1, rounds, iterations);
    const double floor = readers[0].best;
    for (const auto& r : readers) {
        std::printf("  %-26s %9.0f ns/read   %5.2f x floor\n", r.name, r.best, r.best / floor);
    }
#ifndef KELV_HAVE_INIH
    std::printf("  (inih not found at build time: libinih-dev)\n");
#endif
    unlink(gPath.c_str());
    rmdir(folder);
    return 0;
}
