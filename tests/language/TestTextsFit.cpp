#include "ShownWindows.h"

#include "LanguageEngine.h"
#include "MainUniQEV.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace
{

// Labels that are never shown: they carry the translated form of a message
// that the window puts together at run time, shown elsewhere.
const QStringList TextCarriers = {QStringLiteral("LabTooLong"), QStringLiteral("PreviewPageCountFormat")};

// Qt's common style keeps this much room between a button's picture and its text.
constexpr int PictureToTextSpacing = 4;

QString describe(const QWidget &window, const QObject &control, const QString &text, int needed, int room)
{
    return QStringLiteral("%1 %2 \"%3\": needs %4, has %5")
        .arg(QString::fromLatin1(window.metaObject()->className()), control.objectName(), text)
        .arg(needed)
        .arg(room);
}

template <typename Control> QList<Control *> controlsOf(QWidget &window)
{
    QList<Control *> controls;
    for (Control *control : window.findChildren<Control *>()) {
        if (!control->objectName().isEmpty() && !control->objectName().startsWith(QLatin1String("qt_")) &&
            control->window() == &window)
            controls << control;
    }
    return controls;
}

void checkLabels(QWidget &window, QStringList &faults)
{
    for (QLabel *label : controlsOf<QLabel>(window)) {
        if (label->text().isEmpty() || TextCarriers.contains(label->objectName()))
            continue;
        const int inset = label->margin() + std::max(label->indent(), 0);
        const QRect room = label->contentsRect().adjusted(inset, inset, -inset, -inset);
        const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0) |
                          (label->buddy() ? int(Qt::TextShowMnemonic) : 0);
        const QRect needed = label->fontMetrics().boundingRect(room, flags, label->text());
        if (needed.width() > room.width())
            faults << describe(window, *label, label->text(), needed.width(), room.width());
        else if (needed.height() > room.height())
            faults << describe(window, *label, label->text(), needed.height(), room.height());
    }
}

void checkButtons(QWidget &window, QStringList &faults)
{
    for (QPushButton *button : controlsOf<QPushButton>(window)) {
        if (button->text().isEmpty())
            continue;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        const int room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
        const int picture = button->icon().isNull() ? 0 : button->iconSize().width() + PictureToTextSpacing;
        const int needed = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width() + picture;
        if (needed > room)
            faults << describe(window, *button, button->text(), needed, room);
    }
    for (QToolButton *button : controlsOf<QToolButton>(window)) {
        if (!button->text().isEmpty() && button->width() < button->sizeHint().width())
            faults << describe(window, *button, button->text(), button->sizeHint().width(), button->width());
    }
}

// A tool row too narrow for its actions hides the last ones behind its
// extension button.
void checkToolRows(QWidget &window, QStringList &faults)
{
    for (QToolBar *row : controlsOf<QToolBar>(window)) {
        const auto *more = row->findChild<QWidget *>(QStringLiteral("qt_toolbar_ext_button"));
        if (more && more->isVisible())
            faults << QStringLiteral("%1 %2: not all actions fit")
                          .arg(QString::fromLatin1(window.metaObject()->className()), row->objectName());
    }
}

void checkColumnTitles(QWidget &window, QStringList &faults)
{
    for (QTableView *grid : controlsOf<QTableView>(window)) {
        const QHeaderView &titles = *grid->horizontalHeader();
        const int margins = 2 * titles.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &titles);
        for (int column = 0; column < titles.count(); ++column) {
            if (titles.isSectionHidden(column))
                continue;
            const QString title = grid->model()->headerData(column, Qt::Horizontal).toString();
            const int needed = titles.fontMetrics().horizontalAdvance(title) + margins;
            const int room = titles.sectionSize(column);
            if (needed > room)
                faults << describe(window, *grid, title, needed, room);
        }
    }
}

} // namespace

// Every text of the translated windows fits its control: no label, button,
// tool row or column title is clipped in English or in any of the five
// languages.
class TestTextsFit : public QObject
{
    Q_OBJECT
private slots:
    void everyTextFitsItsControl_data();
    void everyTextFitsItsControl();
};

void TestTextsFit::everyTextFitsItsControl_data()
{
    QTest::addColumn<QString>("code");
    for (const char *code : {"en", "pl", "de", "fr", "es", "ru"})
        QTest::newRow(code) << QString::fromLatin1(code);
}

void TestTextsFit::everyTextFitsItsControl()
{
    QFETCH(QString, code);
    ShownWindows windows;
    windows.switchTo(code);
    QCOMPARE(windows.main->LangManEngine1->currentLanguage().isoCode.left(2), code);

    QStringList faults;
    for (QWidget *window : windows.all()) {
        checkLabels(*window, faults);
        checkButtons(*window, faults);
        checkToolRows(*window, faults);
        checkColumnTitles(*window, faults);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("\n") + faults.join(u'\n')));
}

std::unique_ptr<QObject> makeTextsFitTest()
{
    return std::make_unique<TestTextsFit>();
}

#include "TestTextsFit.moc"
