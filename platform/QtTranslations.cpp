#include "QtTranslations.h"

#include "LanguageEngine.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace platform
{

QtTranslations::QtTranslations(LanguageEngine &engine, const QString &folder, QObject *parent)
    : QObject(parent), engine_(&engine),
      folder_(folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder)
{
    setObjectName(QStringLiteral("QtTranslations"));
    connect(&engine, &LanguageEngine::languageChanged, this, &QtTranslations::follow);
    follow();
}

QtTranslations::~QtTranslations()
{
    unload();
}

QString QtTranslations::loadedFile() const
{
    return installed_ ? translator_.filePath() : QString();
}

// Qt's texts are English to begin with, so the design language needs no
// file. A language file's code such as "pt_BR" falls back to "pt" when Qt
// has no file for the region.
void QtTranslations::follow()
{
    unload();
    if (!engine_ || engine_->currentPosition() == 0)
        return;
    const QLocale language(engine_->currentLanguage().isoCode);
    if (language.language() == QLocale::C || language.language() == QLocale::English)
        return;
    if (translator_.load(language, QStringLiteral("qtbase"), QStringLiteral("_"), folder_))
        installed_ = QCoreApplication::installTranslator(&translator_);
}

void QtTranslations::unload()
{
    if (installed_)
        QCoreApplication::removeTranslator(&translator_);
    installed_ = false;
}

} // namespace platform
