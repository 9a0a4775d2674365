#pragma once
// A one-line label that takes the width its layout gives it: a text too long for it ends in
// "…", and the tooltip shows it whole. Its size hints never depend on the text, so no text
// (a long task line, a long file name) can widen the window.
//
// The text is set through ElidedLabel's own setText and clear, which keep the tooltip.

#include <QLabel>

namespace kelv {

class ElidedLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    ElidedLabel(const QString& text, QWidget* parent);

    void setText(const QString& text);
    void clear();
    // A fixed hint shown instead of the text in the tooltip; the whole text follows it on a
    // second line while the text is cut.
    void SetHint(const QString& hint);

    // Whether the text is wider than the label.
    bool IsElided() const;
    // What the label shows.
    QString ShownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void UpdateToolTip();

    QString hint_;
};

}  // namespace kelv
