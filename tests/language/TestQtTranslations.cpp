#include "ProgramFolder.h"

#include "LangFlagsCombo.h"
#include "LanguageEngine.h"
#include "MainUniQEV.h"
#include "ProgramMessages.h"
#include "QtTranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace
{

// Picks the language of a code in the flag list, as the user does.
void pickLanguage(TMainUniQEVForm &window, const QString &code)
{
    platform::LanguageEngine &engine = *window.LangManEngine1;
    for (int position = 0; position < engine.count(); ++position) {
        if (engine.GetISOCode(position).left(2) == code) {
            window.LangFlagsCombo1->setCurrentIndex(position);
            emit window.LangFlagsCombo1->activated(position);
            QApplication::processEvents(); // Qt posts the change to its widgets
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no language %1").arg(code)));
}

QString messageBoxCancel()
{
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    return box.button(QMessageBox::Cancel)->text();
}

QString fileDialogCancel(QFileDialog &dialog)
{
    const auto *buttons = dialog.findChild<QDialogButtonBox *>();
    return buttons ? buttons->button(QDialogButtonBox::Cancel)->text() : QString();
}

} // namespace

// Qt's own dialogs and buttons speak the language the user picked, and
// change with it.
class TestQtTranslations : public QObject
{
    Q_OBJECT
private slots:
    void qtTextsFollowThePickedLanguage_data();
    void qtTextsFollowThePickedLanguage();
    void englishAgainAfterSwitchingBack();
    void exportFiltersFollowTheLanguageAndKeepTheChoice();
    void languageWithoutQtTranslationStaysEnglish();
    void programMessagesFollowTheLanguage();
};

void TestQtTranslations::qtTextsFollowThePickedLanguage_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("saveAs");
    QTest::newRow("pl") << "pl"
                        << "Anuluj"
                        << "Zachowaj jako";
    QTest::newRow("de") << "de"
                        << "Abbrechen"
                        << "Speichern unter";
    QTest::newRow("fr") << "fr"
                        << "Annuler"
                        << "Enregistrer sous";
    QTest::newRow("es") << "es"
                        << "Cancelar"
                        << "Guardar como";
    QTest::newRow("ru") << "ru"
                        << "Отмена"
                        << "Сохранить как";
}

// The main window's file dialogs exist from the start, in English; they
// must follow a language picked later.
void TestQtTranslations::qtTextsFollowThePickedLanguage()
{
    QFETCH(QString, code);
    QFETCH(QString, cancel);
    QFETCH(QString, saveAs);
    ProgramFolder folder;
    TMainUniQEVForm window(folder.path(), folder.stateFile());
    window.show();
    QCOMPARE(messageBoxCancel(), QStringLiteral("Cancel"));
    QCOMPARE(fileDialogCancel(*window.OpenPictureDialog1), QStringLiteral("Cancel"));

    pickLanguage(window, code);

    QCOMPARE(messageBoxCancel(), cancel);
    QCOMPARE(fileDialogCancel(*window.OpenPictureDialog1), cancel);
    QCOMPARE(window.dlgSavePDF->windowTitle(), saveAs);
}

void TestQtTranslations::englishAgainAfterSwitchingBack()
{
    ProgramFolder folder;
    TMainUniQEVForm window(folder.path(), folder.stateFile());
    window.show();
    pickLanguage(window, QStringLiteral("de"));
    QCOMPARE(messageBoxCancel(), QStringLiteral("Abbrechen"));

    pickLanguage(window, QStringLiteral("en"));

    QCOMPARE(messageBoxCancel(), QStringLiteral("Cancel"));
    QCOMPARE(window.dlgSavePDF->windowTitle(), QStringLiteral("Save As"));
}

// "Export data" tells the format by the position of the chosen filter.
void TestQtTranslations::exportFiltersFollowTheLanguageAndKeepTheChoice()
{
    ProgramFolder folder;
    TMainUniQEVForm window(folder.path(), folder.stateFile());
    window.show();
    QFileDialog &dialog = *window.dlgSaveExport;
    QCOMPARE(dialog.nameFilters().value(2), QStringLiteral("Text file (*.txt)"));
    dialog.selectNameFilter(dialog.nameFilters().value(2));

    pickLanguage(window, QStringLiteral("de"));

    QCOMPARE(dialog.nameFilters(),
             QStringList({QStringLiteral("Microsoft Excel (*.xls)"),
                          QStringLiteral("Open Office Calc (*.ods)"), QStringLiteral("Textdatei (*.txt)")}));
    QCOMPARE(dialog.selectedNameFilter(), QStringLiteral("Textdatei (*.txt)"));
}

// A further language file whose language Qt has no translation for, and a
// machine without Qt's translations: Qt's texts stay English, nothing fails.
void TestQtTranslations::languageWithoutQtTranslationStaysEnglish()
{
    QTemporaryDir languages;
    QTemporaryDir noQtTranslations;
    QFile file(languages.filePath(QStringLiteral("eo.lng")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("LANGUAGE_FILE\ncode=eo\nname=Esperanto\n");
    file.close();
    QFile::copy(QStringLiteral(QEV_RESOURCES_DIR "/de.lng"), languages.filePath(QStringLiteral("de.lng")));
    platform::LanguageEngine engine(languages.path());
    platform::QtTranslations esperanto(engine);
    platform::LanguageEngine secondEngine(languages.path());
    platform::QtTranslations nothingInstalled(secondEngine, noQtTranslations.path());

    QVERIFY(engine.Translate(QStringLiteral("eo")));
    QVERIFY(esperanto.loadedFile().isEmpty());
    QVERIFY(secondEngine.Translate(QStringLiteral("de")));
    QVERIFY(nothingInstalled.loadedFile().isEmpty());

    QCOMPARE(messageBoxCancel(), QStringLiteral("Cancel"));
}

void TestQtTranslations::programMessagesFollowTheLanguage()
{
    ProgramFolder folder;
    TMainUniQEVForm window(folder.path(), folder.stateFile());
    const QString english = platform::programMessage("databaseInUse");
    QVERIFY(english.startsWith(QLatin1String("Cannot open the database file")));

    window.LangManEngine1->Translate(QStringLiteral("pl"));
    const QString polish = platform::programMessage("databaseInUse");
    QVERIFY(polish.startsWith(QStringLiteral("Nie można otworzyć")));

    window.LangManEngine1->Translate(QStringLiteral("en - English"));
    QCOMPARE(platform::programMessage("databaseInUse"), english);
    QVERIFY_THROWS_EXCEPTION(std::logic_error, platform::programMessage("noSuchMessage"));
}

std::unique_ptr<QObject> makeQtTranslationsTest()
{
    return std::make_unique<TestQtTranslations>();
}

#include "TestQtTranslations.moc"
