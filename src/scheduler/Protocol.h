#pragma once
// The run log: the lines shown in RE_LOG and their daily file in the program folder
// (Windows-1251, CR LF, rewritten whole and atomically at every save).

#include <functional>
#include <string>
#include <vector>

namespace kelv {

class Protocol {
  public:
    // Told of every change, so that views (RE_LOG, standard output) follow the lines.
    struct Observer {
        std::function<void(const std::vector<std::string>& lines)> reset;  // cleared or loaded
        std::function<void(const std::string& line)> appended;
        // A save that reached the file system: an empty `error` when the file was written,
        // else the reason it was refused (UTF-8).
        std::function<void(const std::string& error)> saved;
    };

    explicit Protocol(std::string programDir);

    // Observers are kept for the life of the protocol; an observer whose view may go first
    // guards itself (for example with a QPointer).
    int AddObserver(Observer observer);

    void Append(const std::string& line);
    void Clear();
    const std::vector<std::string>& Lines() const { return lines_; }

    // SaveProtocol: all lines into today's file when the program folder accepts files. A refused
    // write keeps the lines in memory, the next save tries again, and the observers are told.
    void Save();
    // The same into the file of the day whose short date is given (dd.mm.yyyy).
    void SaveForDate(const std::string& shortDate);
    // OpenProtocol: clear, load today's file if there is one, append the start banner, save.
    void Open();

    std::string FilePathForDate(const std::string& shortDate) const;
    // The lines as the file holds them: each followed by CR LF.
    std::string FileContent() const;
    // True when the last save that reached the file system was refused.
    bool LastSaveFailed() const { return lastSaveFailed_; }
    // The reason of the last refused save (UTF-8), empty once a save has succeeded.
    const std::string& LastSaveError() const { return lastSaveError_; }

  private:
    void NotifyReset();

    std::string programDir_;
    std::vector<std::string> lines_;
    std::vector<Observer> observers_;
    bool lastSaveFailed_ = false;
    std::string lastSaveError_;
};

}  // namespace kelv
