#include "SchemaScript.h"

#include "DatabaseError.h"
#include "ProgramMessages.h"

#include <QFile>
#include <QRegularExpression>

namespace store
{

namespace
{

// Reads one statement's text up to the terminator, skipping comments and
// keeping quoted text whole.
class ScriptReader
{
public:
    explicit ScriptReader(const QString &script) : script_(script) {}

    bool atEnd() const { return position_ >= script_.size(); }

    QString nextStatement(const QString &terminator)
    {
        QString statement;
        while (!atEnd()) {
            if (script_.mid(position_, 2) == QLatin1String("/*")) {
                skipPast(QStringLiteral("*/"));
            } else if (script_.mid(position_, 2) == QLatin1String("--")) {
                skipPast(QStringLiteral("\n"));
            } else if (script_.at(position_) == u'\'' || script_.at(position_) == u'"') {
                statement += quoted(script_.at(position_));
            } else if (script_.mid(position_, terminator.size()) == terminator) {
                position_ += terminator.size();
                return statement.trimmed();
            } else {
                statement += script_.at(position_++);
            }
        }
        if (!statement.trimmed().isEmpty())
            throw DatabaseError(platform::programMessage("schemaScriptUnfinished")
                                    .arg(statement.trimmed().left(60)));
        return {};
    }

private:
    void skipPast(const QString &end)
    {
        const qsizetype found = script_.indexOf(end, position_ + 2);
        position_ = found < 0 ? script_.size() : found + end.size();
    }

    // A doubled quote inside stays part of the text.
    QString quoted(QChar quote)
    {
        const qsizetype start = position_++;
        while (!atEnd()) {
            if (script_.at(position_++) != quote)
                continue;
            if (atEnd() || script_.at(position_) != quote)
                break;
            ++position_;
        }
        return script_.mid(start, position_ - start);
    }

    const QString &script_;
    qsizetype position_ = 0;
};

bool isIsqlCommand(const QString &statement)
{
    static const QRegularExpression command(
        QStringLiteral(R"(^(SET\s+(SQL\s+DIALECT|AUTODDL|NAMES)\b|COMMIT$))"),
        QRegularExpression::CaseInsensitiveOption);
    return command.match(statement).hasMatch();
}

} // namespace

QString SchemaScript::text()
{
    QFile file(QStringLiteral(":/store/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(platform::programMessage("schemaMissing"));
    return QString::fromUtf8(file.readAll());
}

QStringList SchemaScript::statements(const QString &script)
{
    static const QRegularExpression setTerm(QStringLiteral(R"(^SET\s+TERM\s+(\S+)$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    ScriptReader reader(script);
    while (!reader.atEnd()) {
        const QString statement = reader.nextStatement(terminator);
        if (statement.isEmpty() || isIsqlCommand(statement))
            continue;
        const QRegularExpressionMatch term = setTerm.match(statement);
        if (term.hasMatch())
            terminator = term.captured(1);
        else
            statements.append(statement);
    }
    return statements;
}

} // namespace store
