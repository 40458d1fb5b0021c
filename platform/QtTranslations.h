#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTranslator>

namespace platform
{

class LanguageEngine;

// Qt's own texts in the program's language: the buttons of message boxes,
// the file, print and page set-up dialogs, the context menus of text
// fields. They come from the translations Qt ships (on Debian the package
// qt6-translations-l10n), loaded for the engine's current language and
// replaced whenever the engine switches. Qt's dialogs that are open or kept
// re-translate themselves at once.
class QtTranslations : public QObject
{
    Q_OBJECT
public:
    // folder: where Qt's translation files lie; empty for Qt's own folder.
    explicit QtTranslations(LanguageEngine &engine, const QString &folder = {}, QObject *parent = nullptr);
    ~QtTranslations() override;

    // The file name of the translation in use, empty while Qt speaks
    // English (the design language, or a language Qt has no file for).
    QString loadedFile() const;

private:
    void follow();
    void unload();

    QPointer<LanguageEngine> engine_;
    QString folder_;
    QTranslator translator_;
    bool installed_ = false;
};

} // namespace platform
