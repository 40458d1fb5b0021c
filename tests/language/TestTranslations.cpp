#include "DesignedLexicon.h"
#include "LanguageClient.h"
#include "LanguageEngine.h"
#include "LanguageFile.h"
#include "MainUniQEV.h"
#include "ProgramMessages.h"
#include "ReportEngine.h"
#include "ReportPreview.h"
#include "UEditMyName.h"
#include "UnChart.h"
#include "UnInfo.h"
#include "UnKontakt.h"
#include "UnProgres.h"
#include "UnPytanie.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using platform::DesignText;
using platform::LanguageClient;

namespace
{

const QStringList TranslatedCodes = {"pl", "de", "fr", "es", "ru"};

// The program's translated windows as start-up creates them, the main
// window first so that its engine is the application's, and the report
// preview that the main window's "Report" opens.
struct TranslatedWindows {
    TranslatedWindows()
        : main(QStringLiteral(QEV_RESOURCES_DIR), stateDir.filePath(QStringLiteral("ZorviQEV.cfp"))),
          textEntry(&main), chart(&main), progress(&main), confirmation(&main), information(&main),
          contact(&main), preview(reports, &main)
    {
    }

    QList<QWidget *> all()
    {
        return {&main, &textEntry, &chart, &progress, &confirmation, &information, &contact, &preview};
    }

    QTemporaryDir stateDir;
    TMainUniQEVForm main;
    TFormEditName textEntry;
    TWykresForm chart;
    TProgresForm progress;
    TPytForm confirmation;
    TInfoForm information;
    TFormKontakt contact;
    report::ReportEngine reports;
    report::ReportPreview preview;
};

const LanguageClient *clientOf(const QWidget &window)
{
    return window.findChild<const LanguageClient *>(QString(), Qt::FindDirectChildrenOnly);
}

platform::Language languageFile(const QString &code)
{
    platform::LanguageFileResult result =
        platform::readLanguageFile(QStringLiteral(QEV_RESOURCES_DIR "/%1.lng").arg(code));
    return result.language.value_or(platform::Language{});
}

// Every text the windows and the program show in English, as "[section] key".
QMap<QString, QString> englishTexts(TranslatedWindows &windows)
{
    QMap<QString, QString> texts;
    for (QWidget *window : windows.all()) {
        const LanguageClient *client = clientOf(*window);
        if (!client)
            continue;
        for (const DesignText &text : client->designTexts())
            texts.insert(QStringLiteral("[%1] %2").arg(client->section(), text.key), text.english);
    }
    const platform::DesignedLexicon &lexicon = *windows.main.DesignedLexicon1;
    for (int index = 0; index < lexicon.count(); ++index)
        texts.insert(QStringLiteral("[%1] %2").arg(lexicon.section()).arg(index),
                     lexicon.englishItems().at(index));
    for (const platform::ProgramMessage &message : platform::programMessages())
        texts.insert(QStringLiteral("[%1] %2").arg(QLatin1String(platform::ProgramMessagesSection),
                                                   QLatin1String(message.key)),
                     QString::fromUtf8(message.english));
    return texts;
}

QString translation(const platform::Language &language, const QString &sectionAndKey)
{
    const qsizetype end = sectionAndKey.indexOf(QLatin1String("] "));
    return language.sections.value(sectionAndKey.mid(1, end - 1)).value(sectionAndKey.mid(end + 2));
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT
private slots:
    void everyShownTextHasATranslation_data();
    void everyShownTextHasATranslation();
    void noTranslationIsLeftOver_data();
    void noTranslationIsLeftOver();
    void translationsKeepThePlaceholders_data();
    void translationsKeepThePlaceholders();
};

void TestTranslations::everyShownTextHasATranslation_data()
{
    QTest::addColumn<QString>("code");
    for (const QString &code : TranslatedCodes)
        QTest::newRow(qPrintable(code)) << code;
}

void TestTranslations::everyShownTextHasATranslation()
{
    QFETCH(QString, code);
    const platform::Language language = languageFile(code);
    QCOMPARE(language.isoCode, code);
    TranslatedWindows windows;
    for (QWidget *window : windows.all())
        QVERIFY2(clientOf(*window), window->metaObject()->className());

    const QMap<QString, QString> english = englishTexts(windows);
    QVERIFY(english.size() > 40);
    QStringList missing;
    for (auto text = english.cbegin(); text != english.cend(); ++text) {
        if (translation(language, text.key()).isEmpty())
            missing << QStringLiteral("%1=%2").arg(text.key(), platform::escapeLanguageValue(text.value()));
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("\n") + missing.join(u'\n')));
}

void TestTranslations::noTranslationIsLeftOver_data()
{
    everyShownTextHasATranslation_data();
}

// A key that no window has any more (a control renamed or removed) would
// leave the control's new name untranslated without anyone noticing.
void TestTranslations::noTranslationIsLeftOver()
{
    QFETCH(QString, code);
    const platform::Language language = languageFile(code);
    TranslatedWindows windows;
    const QMap<QString, QString> english = englishTexts(windows);

    QStringList unused;
    for (auto section = language.sections.cbegin(); section != language.sections.cend(); ++section) {
        for (auto key = section->cbegin(); key != section->cend(); ++key) {
            const QString sectionAndKey = QStringLiteral("[%1] %2").arg(section.key(), key.key());
            if (!english.contains(sectionAndKey))
                unused << sectionAndKey;
        }
    }
    QVERIFY2(unused.isEmpty(), qPrintable(unused.join(u'\n')));
}

void TestTranslations::translationsKeepThePlaceholders_data()
{
    everyShownTextHasATranslation_data();
}

// A translation that drops or renumbers a %1 shows a message without the
// file name or count it is about.
void TestTranslations::translationsKeepThePlaceholders()
{
    QFETCH(QString, code);
    const platform::Language language = languageFile(code);
    TranslatedWindows windows;
    const QMap<QString, QString> english = englishTexts(windows);
    static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
    const auto placeholders = [](const QString &text) {
        QStringList found;
        for (const QRegularExpressionMatch &match : placeholder.globalMatch(text))
            found << match.captured();
        found.sort();
        return found;
    };
    QStringList differing;
    for (auto text = english.cbegin(); text != english.cend(); ++text) {
        const QString translated = translation(language, text.key());
        if (!translated.isEmpty() && placeholders(translated) != placeholders(text.value()))
            differing << QStringLiteral("%1=%2").arg(text.key(), translated);
    }
    QVERIFY2(differing.isEmpty(), qPrintable(differing.join(u'\n')));
}

std::unique_ptr<QObject> makeTranslationsTest()
{
    return std::make_unique<TestTranslations>();
}

#include "TestTranslations.moc"
