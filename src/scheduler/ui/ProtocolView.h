#pragma once
// RE_LOG: the read-only view of the protocol's lines. It follows the protocol it is given:
// appended lines are added at its end, a clear or a load replaces its whole text.

#include <QPlainTextEdit>
#include <cstddef>
#include <string>
#include <vector>

namespace kelv {

class Protocol;

class ProtocolView : public QPlainTextEdit {
    Q_OBJECT
  public:
    // Shows the protocol's present lines and follows it; the view may be destroyed before the
    // protocol.
    explicit ProtocolView(Protocol& protocol, QWidget* parent = nullptr);

    // The lines the view shows, as the protocol holds them (for tests and the headless mode).
    std::size_t LineCount() const { return lineCount_; }

  private:
    void ShowLines(const std::vector<std::string>& lines);
    void AddLine(const std::string& line);

    std::size_t lineCount_ = 0;
};

}  // namespace kelv
