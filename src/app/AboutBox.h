#pragma once
// The About box: the program icon, name, version, the maker's lines and the memo, and OK.

#include <QDialog>
#include <string>

class QLabel;
class QTextEdit;
class QPushButton;

namespace kelv {

class TAboutBox : public QDialog {
    Q_OBJECT
  public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // The caption of the label Version (Windows-1251).
    void SetVersionCaption(const std::string& caption);

    // Each showing puts the box in the centre of the screen, not over the main window.
    void setVisible(bool visible) override;

  private:
    void CentreOnScreen();

    QLabel* programIcon_;
    QLabel* version_;
    QTextEdit* memo1_;
    QPushButton* okButton_;
};

}  // namespace kelv
