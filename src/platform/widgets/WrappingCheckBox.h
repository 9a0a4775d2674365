#pragma once
// A check box whose caption wraps onto further lines when the box is narrower than the text.

#include <QCheckBox>

namespace kelv {

class WrappingCheckBox : public QCheckBox {
    Q_OBJECT
  public:
    explicit WrappingCheckBox(const QString& text, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

  private:
    // Where the caption goes: right of the indicator.
    int TextLeft() const;
    QRect TextRect(int width) const;
};

}  // namespace kelv
