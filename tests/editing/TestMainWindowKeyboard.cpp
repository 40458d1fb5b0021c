#include "DbGrid.h"
#include "LanguageEngine.h"
#include "MainUniQEV.h"
#include "MainWindowDriver.h"
#include "ProgramFolder.h"
#include "UEditMyName.h"
#include "UnInfo.h"
#include "UnPytanie.h"

#include <Connection.h>
#include <Dataset.h>
#include <SqlStatement.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace
{

// Answers the first modal window that opens while it lives. A button
// pressed by its mnemonic clicks a moment later, so the window is looked
// for again and again until it is there.
class ModalAnswer
{
public:
    explicit ModalAnswer(std::function<void(QWidget &)> answer) : answer_(std::move(answer))
    {
        QObject::connect(&watch_, &QTimer::timeout, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                watch_.stop();
                opened_ = true;
                answer_(*modal);
            }
        });
        watch_.start(10);
    }

    bool opened() const { return opened_; }

private:
    std::function<void(QWidget &)> answer_;
    QTimer watch_;
    bool opened_ = false;
};

void press(QWidget &window, const char *button)
{
    window.findChild<QPushButton *>(QLatin1String(button))->click();
}

int columnOf(const DbGrid &grid, const QString &field)
{
    for (int column = 0; column < grid.columns().size(); ++column) {
        if (grid.columns().at(column).field == field)
            return column;
    }
    return -1;
}

// Puts the keyboard focus on a cell of a list, as the arrow keys would.
void focusCell(DbGrid &grid, int row, const QString &field)
{
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(row, columnOf(grid, field)));
}

} // namespace

// The lists worked by keyboard alone, on the real window.
class TestMainWindowKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void spaceTogglesTheMarkOfTheCurrentRow_data();
    void spaceTogglesTheMarkOfTheCurrentRow();
    void enterOnATextColumnOpensItsEditor_data();
    void enterOnATextColumnOpensItsEditor();
    void enterOnOtherColumnsOpensNoEditor();
    void deleteAsksAboutWhatTheFocusedListHolds_data();
    void deleteAsksAboutWhatTheFocusedListHolds();
    void menuKeyOpensThePopUpMenuAtTheCurrentRow();
    void currentCellIsFramedWhileTheListHasFocus();
    void toolRowActionAnswersItsMnemonicInTheLanguage();

private:
    int scalar(const QString &sql, const QVariantList &params = {});
    DbGrid &grid(const QString &name);

    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<TMainUniQEVForm> window;
    int bella = 0;
    int luna = 0;
};

void TestMainWindowKeyboard::init()
{
    folder = std::make_unique<ProgramFolder>();
    bella = folder->addObject(1, QStringLiteral("Bella"));
    luna = folder->addObject(2, QStringLiteral("Luna"));
    folder->addResult(bella, QDateTime(QDate(2026, 5, 30), QTime(8, 0)), 310);
    folder->addResult(bella, QDateTime(QDate(2026, 5, 31), QTime(8, 0)), 320);
    folder->execute(QStringLiteral("update OBIEKTY set OPIS = 'calm' where IDOB = ?"), {bella});
    QVERIFY(
        QFile::copy(QStringLiteral(QEV_RESOURCES_DIR "/pl.lng"), folder->path() + QStringLiteral("/pl.lng")));

    window = openMainWindow(*folder);
    FormEditName = new TFormEditName(window.get());
    PytForm = new TPytForm(window.get());
    InfoForm = new TInfoForm(window.get());
    QCOMPARE(window->FDQObiekty->asInteger(QStringLiteral("IDOB")), bella);
}

void TestMainWindowKeyboard::cleanup()
{
    window.reset();
    FormEditName = nullptr;
    PytForm = nullptr;
    InfoForm = nullptr;
    folder.reset();
}

int TestMainWindowKeyboard::scalar(const QString &sql, const QVariantList &params)
{
    const auto result =
        store::SqlStatement::select(window->FDConnection1->database(), sql, params, QStringLiteral("test"));
    return result.rows.isEmpty() ? -1 : result.rows.first().first().toInt();
}

DbGrid &TestMainWindowKeyboard::grid(const QString &name)
{
    return *window->findChild<DbGrid *>(name);
}

void TestMainWindowKeyboard::spaceTogglesTheMarkOfTheCurrentRow_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("markedRows");
    QTest::newRow("objects") << "JvDBUGTempObjects"
                             << "select count(*) from OBIEKTY where REZI2 = 1 and IDOB = ?";
    QTest::newRow("results") << "JvDBUGTemp_details"
                             << "select count(*) from WYNIKI where REZI1 = 1 and DANE2 = 320 and IDOB = ?";
}

// Whatever column the current cell is in, Space marks the second row, and
// a second Space clears it again; the row stays current.
void TestMainWindowKeyboard::spaceTogglesTheMarkOfTheCurrentRow()
{
    QFETCH(QString, list);
    QFETCH(QString, markedRows);
    DbGrid &keys = grid(list);
    const bool objects = list == QLatin1String("JvDBUGTempObjects");
    const int secondRowObject = objects ? luna : bella;
    focusCell(keys, 1, objects ? QStringLiteral("NAZWA_DEV") : QStringLiteral("DATACZAS"));

    QTest::keyClick(&keys, Qt::Key_Space);
    QCOMPARE(keys.currentIndex().row(), 1);
    QCOMPARE(keys.model()->index(1, columnOf(keys, objects ? "REZI2" : "REZI1")).data(Qt::EditRole).toInt(),
             1);
    QCOMPARE(scalar(markedRows, {secondRowObject}), 1);

    focusCell(keys, 1, objects ? QStringLiteral("OPIS") : QStringLiteral("REZC"));
    QTest::keyClick(&keys, Qt::Key_Space);
    QCOMPARE(scalar(markedRows, {secondRowObject}), 0);
}

void TestMainWindowKeyboard::enterOnATextColumnOpensItsEditor_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("moved");
    QTest::newRow("description, Return") << "JvDBUGTempObjects"
                                         << "OPIS" << int(Qt::Key_Return) << false;
    QTest::newRow("description moved, keypad Enter") << "JvDBUGTempObjects"
                                                     << "OPIS" << int(Qt::Key_Enter) << true;
    QTest::newRow("comment, Return") << "JvDBUGTemp_details"
                                     << "REZC" << int(Qt::Key_Return) << false;
}

// The editor follows the column, wherever the user has moved it.
void TestMainWindowKeyboard::enterOnATextColumnOpensItsEditor()
{
    QFETCH(QString, list);
    QFETCH(QString, field);
    QFETCH(int, key);
    QFETCH(bool, moved);
    DbGrid &keys = grid(list);
    if (moved)
        keys.horizontalHeader()->moveSection(3, 1);
    focusCell(keys, 0, field);

    bool rightCaption = false;
    const ModalAnswer editor([&](QWidget &modal) {
        rightCaption = field == QLatin1String("OPIS") ? FormEditName->LabDesc->isVisible()
                                                      : FormEditName->LabComnt->isVisible();
        FormEditName->Memo1->selectAll();
        QTest::keyClicks(FormEditName->Memo1, "typed by keyboard");
        press(modal, "BitBtn1");
    });
    QTest::keyClick(&keys, Qt::Key(key));

    QVERIFY(editor.opened());
    QVERIFY(rightCaption);
    const QString table =
        field == QLatin1String("OPIS") ? QStringLiteral("OBIEKTY") : QStringLiteral("WYNIKI");
    QCOMPARE(
        scalar(QStringLiteral("select count(*) from %1 where %2 = 'typed by keyboard'").arg(table, field)),
        1);
}

void TestMainWindowKeyboard::enterOnOtherColumnsOpensNoEditor()
{
    for (const auto &[list, field] :
         {std::pair{"JvDBUGTempObjects", "NAZWA_DEV"}, std::pair{"JvDBUGTemp_details", "DATACZAS"},
          std::pair{"JvDBUGTemp_details", "DANE2"}}) {
        DbGrid &keys = grid(QLatin1String(list));
        focusCell(keys, 0, QLatin1String(field));
        const ModalAnswer cancel([](QWidget &modal) { press(modal, "BitBtn2"); });
        QTest::keyClick(&keys, Qt::Key_Return);
        QVERIFY2(!cancel.opened(), field);
    }
}

void TestMainWindowKeyboard::deleteAsksAboutWhatTheFocusedListHolds_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("question");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("objectsLeft");
    QTest::addColumn<int>("resultsLeft");
    QTest::newRow("object list, Cancel") << "JvDBUGTempObjects" << 2 << "BitBtn2" << 2 << 2;
    QTest::newRow("object list, OK") << "JvDBUGTempObjects" << 2 << "BitBtn1" << 1 << 0;
    QTest::newRow("result list, OK") << "JvDBUGTemp_details" << 1 << "BitBtn1" << 2 << 1;
}

// In the result list only the marked measurements go.
void TestMainWindowKeyboard::deleteAsksAboutWhatTheFocusedListHolds()
{
    QFETCH(QString, list);
    QFETCH(int, question);
    QFETCH(QString, answer);
    QFETCH(int, objectsLeft);
    QFETCH(int, resultsLeft);
    DbGrid &results = grid(QStringLiteral("JvDBUGTemp_details"));
    focusCell(results, 0, QStringLiteral("DATACZAS"));
    QTest::keyClick(&results, Qt::Key_Space);
    DbGrid &keys = grid(list);
    focusCell(keys, 0, keys.columns().at(2).field);

    int asked = 0;
    const ModalAnswer confirmation([&](QWidget &modal) {
        asked = PytForm->NumerKomunikatu;
        press(modal, qPrintable(answer));
    });
    QTest::keyClick(&keys, Qt::Key_Delete);

    QVERIFY(confirmation.opened());
    QCOMPARE(asked, question);
    QCOMPARE(scalar(QStringLiteral("select count(*) from OBIEKTY")), objectsLeft);
    QCOMPARE(scalar(QStringLiteral("select count(*) from WYNIKI")), resultsLeft);
}

// The menu's actions work on the current row, so the menu key must leave
// the current row where it is, whatever row the pointer is over.
void TestMainWindowKeyboard::menuKeyOpensThePopUpMenuAtTheCurrentRow()
{
    DbGrid &objects = grid(QStringLiteral("JvDBUGTempObjects"));
    focusCell(objects, 1, QStringLiteral("NAZWA_DEV"));

    QTest::keyClick(&objects, Qt::Key_Menu);
    QTRY_VERIFY(window->PopABobjectT->isVisible());
    const QRect row = objects.visualRect(objects.currentIndex());
    QVERIFY(window->PopABobjectT->geometry().contains(objects.viewport()->mapToGlobal(row.center())));
    window->PopABobjectT->close();

    QCOMPARE(objects.currentIndex().row(), 1);
    QCOMPARE(window->FDQObiekty->asInteger(QStringLiteral("IDOB")), luna);
}

// The row is highlighted as a whole; the frame tells which column Enter
// acts on.
void TestMainWindowKeyboard::currentCellIsFramedWhileTheListHasFocus()
{
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    DbGrid &objects = grid(QStringLiteral("JvDBUGTempObjects"));
    focusCell(objects, 1, QStringLiteral("OPIS"));
    QTRY_VERIFY(objects.hasFocus());
    const QRect current = objects.visualRect(objects.currentIndex());
    const QRect beside =
        objects.visualRect(objects.model()->index(1, columnOf(objects, QStringLiteral("NAZWA_DEV"))));

    const QImage shown = objects.viewport()->grab().toImage();
    const QColor frame = objects.palette().color(QPalette::Active, QPalette::HighlightedText);
    const QColor highlight = objects.palette().color(QPalette::Active, QPalette::Highlight);
    const QPoint edge(1, current.height() / 2);
    QCOMPARE(shown.pixelColor(current.topLeft() + edge), frame);
    QCOMPARE(shown.pixelColor(current.topRight() - QPoint(1, -current.height() / 2)), frame);
    QCOMPARE(shown.pixelColor(beside.topLeft() + QPoint(beside.width() / 2, 1)), highlight);
}

// A tool row shows its actions through tool buttons: they carry the
// mnemonic of the translated text ("&Usuń zwierzę") and answer Alt with it.
void TestMainWindowKeyboard::toolRowActionAnswersItsMnemonicInTheLanguage()
{
    window->LangManEngine1->Translate(QStringLiteral("pl"));
    QCOMPARE(window->actDelObject->text(), QStringLiteral("&Usuń zwierzę"));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    grid(QStringLiteral("JvDBUGTempObjects")).setFocus();

    const ModalAnswer cancel([](QWidget &modal) { press(modal, "BitBtn2"); });
    QTest::keyClick(window.get(), Qt::Key_U, Qt::AltModifier);

    QTRY_VERIFY(cancel.opened());
    QCOMPARE(PytForm->NumerKomunikatu, 2);
}

std::unique_ptr<QObject> makeMainWindowKeyboardTest()
{
    return std::make_unique<TestMainWindowKeyboard>();
}

#include "TestMainWindowKeyboard.moc"
