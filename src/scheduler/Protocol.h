#pragma once
// The run log: the lines shown in RE_LOG and their daily file in the program folder
// (Windows-1251, CR LF, rewritten whole and atomically at every save).

#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelv {

// The lines of the day, kept as the bytes of their file: each line followed by CR LF, one
// buffer for all of them, and where each line begins. A save writes the buffer as it is; a
// load keeps the file's bytes when their lines all end in CR LF.
class ProtocolLines {
  public:
    class const_iterator {
      public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const ProtocolLines* lines, std::size_t row) : lines_(lines), row_(row) {}
        std::string_view operator*() const { return (*lines_)[row_]; }
        std::string_view operator[](difference_type n) const {
            return (*lines_)[row_ + static_cast<std::size_t>(n)];
        }
        const_iterator& operator++() {
            ++row_;
            return *this;
        }
        const_iterator operator++(int) { return {lines_, row_++}; }
        const_iterator& operator--() {
            --row_;
            return *this;
        }
        const_iterator operator--(int) { return {lines_, row_--}; }
        const_iterator& operator+=(difference_type n) {
            row_ += static_cast<std::size_t>(n);
            return *this;
        }
        const_iterator& operator-=(difference_type n) {
            row_ -= static_cast<std::size_t>(n);
            return *this;
        }
        friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
        friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
        friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.row_) - static_cast<difference_type>(b.row_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.row_ == b.row_;
        }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) {
            return a.row_ <=> b.row_;
        }

      private:
        const ProtocolLines* lines_ = nullptr;
        std::size_t row_ = 0;
    };
    using iterator = const_iterator;
    using value_type = std::string_view;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = std::string_view;
    using const_reference = std::string_view;

    std::size_t size() const { return starts_.size(); }
    bool empty() const { return starts_.empty(); }
    // The line without its CR LF.
    std::string_view operator[](std::size_t row) const {
        const std::size_t start = starts_[row];
        const std::size_t end = row + 1 < starts_.size() ? starts_[row + 1] : bytes_.size();
        return {bytes_.data() + start, end - start - 2};
    }
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    // The length in bytes of the line, without its CR LF.
    std::size_t LineSize(std::size_t row) const { return (*this)[row].size(); }
    // All lines as the file holds them.
    const std::string& Bytes() const { return bytes_; }

  private:
    friend class Protocol;
    void Append(std::string_view line);
    void Clear();
    // The lines of a file's bytes; CR LF, LF and a lone CR all end a line, and a final line
    // end does not start another line.
    void Load(std::string&& bytes);

    std::string bytes_;
    std::vector<std::size_t> starts_;
};

class Protocol {
  public:
    // Told of every change, so that views (RE_LOG, standard output) follow the lines.
    struct Observer {
        std::function<void(const ProtocolLines& lines)> reset;  // cleared or loaded
        std::function<void(const std::string& line)> appended;
        // A save that reached the file system: an empty `error` when the file was written,
        // else the reason it was refused (UTF-8).
        std::function<void(const std::string& error)> saved;
    };

    explicit Protocol(std::string programDir);
    ~Protocol();
    Protocol(const Protocol&) = delete;
    Protocol& operator=(const Protocol&) = delete;

    // Observers are kept for the life of the protocol; an observer whose view may go first
    // guards itself (for example with a QPointer).
    int AddObserver(Observer observer);

    void Append(const std::string& line);
    void Clear();
    const ProtocolLines& Lines() const { return lines_; }

    // SaveProtocol: all lines into today's file when the program folder accepts files. A refused
    // write keeps the lines in memory, the next save tries again, and the observers are told.
    void Save();
    // The same into the file of the day whose short date is given (dd.mm.yyyy).
    void SaveForDate(const std::string& shortDate);
    // OpenProtocol: clear, load today's file if there is one, append the start banner, save.
    void Open();
    // Starts reading today's file on a thread of its own, for the Open that follows: Open takes
    // those lines when the day is the same and the file has not changed since, and reads the
    // file itself otherwise.
    void ReadAhead();
    // Waits until the read ahead has ended (Open waits for it itself).
    void FinishReadAhead();

    std::string FilePathForDate(const std::string& shortDate) const;
    // The lines as the file holds them: each followed by CR LF.
    const std::string& FileContent() const { return lines_.Bytes(); }
    // True when the last save that reached the file system was refused.
    bool LastSaveFailed() const { return lastSaveFailed_; }
    // The reason of the last refused save (UTF-8), empty once a save has succeeded.
    const std::string& LastSaveError() const { return lastSaveError_; }

  private:
    struct EarlyRead;

    void NotifyReset();
    // The lines of `path` as ReadAhead read them, when they are still the file's.
    bool TakeEarlyRead(const std::string& path);

    std::string programDir_;
    std::unique_ptr<EarlyRead> early_;
    ProtocolLines lines_;
    std::vector<Observer> observers_;
    bool lastSaveFailed_ = false;
    std::string lastSaveError_;
};

}  // namespace kelv
