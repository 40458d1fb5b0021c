#pragma once

#include <QLabel>

// A label or picture that acts as a link: the hand cursor, a click signal
// on the release of the left button inside it, and the same by keyboard:
// Tab reaches it, Enter or Space follows it, and a focus frame shows it.
class ClickableLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ClickableLabel(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
