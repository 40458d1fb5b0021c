#include "ShownWindows.h"

#include "DbGrid.h"
#include "LanguageClient.h"
#include "LanguageFile.h"
#include "MainUniQEV.h"
#include "ProgramMessages.h"
#include "ReportPreview.h"
#include "UEditMyName.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QProgressBar>
#include <QTableView>
#include <QTest>

#include <memory>

namespace
{

const QStringList Codes = {"en", "pl", "de", "fr", "es", "ru"};

bool hasLetter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

QString withoutMnemonic(QString text)
{
    return text.replace(QLatin1String("&&"), QLatin1String("\x01")).remove(u'&').replace(u'\x01', u'&');
}

// A control with a text of its own that the user can press or reach.
struct Labelled {
    const QObject *control;
    QString text;
};

// What answers Alt and a letter in a window: its buttons (the tool rows'
// buttons included) and the labels that lead to another control.
QList<Labelled> mnemonicScope(QWidget &window)
{
    QList<Labelled> found;
    for (QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
        if (button->window() == &window && !button->objectName().startsWith(QLatin1String("qt_")) &&
            button->isVisibleTo(&window))
            found.append({button, button->text()});
    }
    for (QLabel *label : window.findChildren<QLabel *>()) {
        if (label->window() == &window && label->buddy())
            found.append({label, label->text()});
    }
    return found;
}

QList<Labelled> mnemonicScope(QMenu &menu)
{
    QList<Labelled> found;
    for (QAction *action : menu.actions()) {
        if (!action->isSeparator())
            found.append({action, action->text()});
    }
    return found;
}

QString describe(const QObject &scope, const Labelled &item)
{
    const QString name = item.control->objectName().isEmpty()
                             ? QString::fromLatin1(item.control->metaObject()->className())
                             : item.control->objectName();
    return QStringLiteral("%1 %2 \"%3\"").arg(scope.objectName(), name, item.text);
}

// Every text with a letter has a mnemonic, and no two share one.
void checkMnemonics(const QObject &scope, const QList<Labelled> &items, QStringList &faults)
{
    QMap<QKeySequence, QString> taken;
    for (const Labelled &item : items) {
        if (!hasLetter(item.text))
            continue;
        const QKeySequence key = QKeySequence::mnemonic(item.text);
        if (key.isEmpty()) {
            faults << describe(scope, item) + QStringLiteral(": no mnemonic");
            continue;
        }
        if (taken.contains(key))
            faults << describe(scope, item) +
                          QStringLiteral(": %1 also on %2").arg(key.toString(), taken[key]);
        taken.insert(key, describe(scope, item));
    }
}

// On Linux Qt gives a combo box the chosen item as its name and the label
// that leads to it as a relation, so there the name the program gives is
// the one set on the control.
QString spokenName(QWidget *control)
{
    if (qobject_cast<QComboBox *>(control))
        return control->accessibleName();
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// The controls a screen reader user reaches: those the Tab key reaches, and
// the progress bar, which tells how an import goes.
QList<QWidget *> reachableControls(QWidget &window)
{
    QList<QWidget *> controls;
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        if (widget->window() != &window || widget->objectName().startsWith(QLatin1String("qt_")) ||
            !widget->isVisibleTo(&window) || widget->focusProxy())
            continue;
        if ((widget->focusPolicy() & Qt::TabFocus) || qobject_cast<QProgressBar *>(widget))
            controls << widget;
    }
    return controls;
}

// The words the program says in a language: every text of its language
// file, without mnemonics.
QStringList wordsOf(const QString &code)
{
    QStringList words;
    const platform::LanguageFileResult file =
        platform::readLanguageFile(QStringLiteral(QEV_RESOURCES_DIR "/%1.lng").arg(code));
    if (!file.language)
        return words;
    for (const auto &section : file.language->sections) {
        for (const QString &text : section)
            words << withoutMnemonic(text);
    }
    return words;
}

// The English words of the program: what its windows show and say.
QStringList englishWords(ShownWindows &windows)
{
    QStringList words;
    for (QWidget *window : windows.all()) {
        if (const auto *client =
                window->findChild<const platform::LanguageClient *>(QString(), Qt::FindDirectChildrenOnly)) {
            for (const platform::DesignText &text : client->designTexts())
                words << withoutMnemonic(text.english);
        }
    }
    for (const platform::ProgramMessage &message : platform::programMessages())
        words << QString::fromUtf8(message.english);
    return words;
}

// The modal windows cannot stay open across a change of language: they
// are shown afresh, as the program shows them.
void showAgain(ShownWindows &windows)
{
    for (QWidget *window : windows.all()) {
        window->hide();
        window->show();
    }
    QApplication::processEvents();
}

QAccessibleInterface *cellOf(QTableView &grid, int row, const QString &field)
{
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(&grid);
    for (int column = 0; column < grid.model()->columnCount(); ++column) {
        if (grid.model()->headerData(column, Qt::Horizontal, Qt::UserRole).toString() == field)
            return table->tableInterface()->cellAt(row, column);
    }
    return nullptr;
}

} // namespace

// Every window can be worked by keyboard, and tells a screen reader what
// each control is, in each of the six languages.
class TestKeyboardAndAccess : public QObject
{
    Q_OBJECT
private slots:
    void mnemonicsAreUniquePerWindow_data();
    void mnemonicsAreUniquePerWindow();
    void everyControlHasANameInTheLanguage_data();
    void everyControlHasANameInTheLanguage();
    void listCellsWithoutTextAreNamed_data();
    void listCellsWithoutTextAreNamed();
};

void TestKeyboardAndAccess::mnemonicsAreUniquePerWindow_data()
{
    QTest::addColumn<QString>("code");
    for (const QString &code : Codes)
        QTest::newRow(qPrintable(code)) << code;
}

void TestKeyboardAndAccess::mnemonicsAreUniquePerWindow()
{
    QFETCH(QString, code);
    ShownWindows windows;
    windows.switchTo(code);

    QStringList faults;
    for (QWidget *window : windows.all())
        checkMnemonics(*window, mnemonicScope(*window), faults);
    QList<QMenu *> menus = windows.main->findChildren<QMenu *>();
    menus += windows.preview->findChildren<QMenu *>();
    QVERIFY(menus.size() >= 3);
    for (QMenu *menu : menus)
        checkMnemonics(*menu, mnemonicScope(*menu), faults);
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("\n") + faults.join(u'\n')));
}

void TestKeyboardAndAccess::everyControlHasANameInTheLanguage_data()
{
    mnemonicsAreUniquePerWindow_data();
}

// A name is in the language when it differs from the English one, or when
// the language file itself has the same words (a "Facebook", a "Zoom").
void TestKeyboardAndAccess::everyControlHasANameInTheLanguage()
{
    QFETCH(QString, code);
    ShownWindows windows;
    const QStringList programWords = englishWords(windows);
    QMap<QWidget *, QString> english;
    for (QWidget *window : windows.all()) {
        for (QWidget *control : reachableControls(*window))
            english.insert(control, spokenName(control));
    }

    windows.switchTo(code);
    showAgain(windows);

    const QStringList words = wordsOf(code);
    QStringList faults;
    for (QWidget *window : windows.all()) {
        for (QWidget *control : reachableControls(*window)) {
            const QString name = spokenName(control);
            const QString where = QStringLiteral("%1 %2 (%3)")
                                      .arg(window->objectName(), control->objectName(),
                                           QString::fromLatin1(control->metaObject()->className()));
            if (!hasLetter(name))
                faults << where + QStringLiteral(": no name");
            else if (code != QLatin1String("en") && name == english.value(control) &&
                     programWords.contains(name) && !words.contains(name))
                faults << where + QStringLiteral(": still English \"%1\"").arg(name);
        }
    }
    QVERIFY2(english.size() > 30, qPrintable(QString::number(english.size())));
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("\n") + faults.join(u'\n')));
}

void TestKeyboardAndAccess::listCellsWithoutTextAreNamed_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("markTitle");
    QTest::addColumn<QString>("marked");
    QTest::addColumn<QString>("noPhoto");
    QTest::newRow("en") << "en"
                        << "Mark"
                        << "marked"
                        << "no photo";
    QTest::newRow("pl") << "pl"
                        << "Zaznaczenie"
                        << "zaznaczone"
                        << "brak zdjęcia";
    QTest::newRow("ru") << "ru"
                        << "Отметка"
                        << "отмечено"
                        << "нет фото";
}

// The mark column's title is a tick, and its cells and the photos are
// drawn: a screen reader says what they show.
void TestKeyboardAndAccess::listCellsWithoutTextAreNamed()
{
    QFETCH(QString, code);
    QFETCH(QString, markTitle);
    QFETCH(QString, marked);
    QFETCH(QString, noPhoto);
    ShownWindows windows(QStringLiteral("insert into OBIEKTY (IDDEV, IDO_INDEV, NAZWA_DEV, REZI2) "
                                        "values (3, 1, 'Bella', 1);"));
    windows.switchTo(code);
    QTableView &animals = *windows.main->JvDBUGTempObjects;
    QCOMPARE(animals.model()->rowCount(), 1);

    QAccessibleInterface *mark = cellOf(animals, 0, QStringLiteral("REZI2"));
    QAccessibleInterface *photo = cellOf(animals, 0, QStringLiteral("OBRAZEK"));
    QAccessibleInterface *name = cellOf(animals, 0, QStringLiteral("NAZWA_DEV"));
    QVERIFY(mark && photo && name);
    QCOMPARE(mark->text(QAccessible::Name), marked);
    QCOMPARE(photo->text(QAccessible::Name), noPhoto);
    QCOMPARE(name->text(QAccessible::Name), QStringLiteral("Bella"));
    // Qt hands the column title out without keeping it: the cache takes it
    // over, so that it is freed.
    QAccessibleInterface *title = mark->tableCellInterface()->columnHeaderCells().value(0);
    QVERIFY(title);
    const QAccessible::Id titleId = QAccessible::registerAccessibleInterface(title);
    const QString spokenTitle = title->text(QAccessible::Name);
    QAccessible::deleteAccessibleInterface(titleId);
    QCOMPARE(spokenTitle, markTitle);
}

std::unique_ptr<QObject> makeKeyboardAndAccessTest()
{
    return std::make_unique<TestKeyboardAndAccess>();
}

#include "TestKeyboardAndAccess.moc"
