// The two lists by keyboard: Space marks or unmarks the current row, Enter
// opens what a click on the current cell opens, found by the cell's column
// whatever its place (the editor of a description or comment, the picture
// dialog of a photo), and Delete asks to delete: the current animal in the
// object list, the marked measurements in the result list.
#include "MainUniQEV.h"

#include "Dataset.h"
#include "DbGrid.h"

#include <QAction>

#include <functional>

namespace
{

// What the keys of one list act on.
struct ListKeys {
    const char *markField;
    const char *textField;
    QAction *editText;
    QAction *remove;
    bool hasCurrentRow;
    std::function<void()> toggleMark;
};

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool isField(const GridColumn *column, const char *field)
{
    return column && column->field == QLatin1String(field);
}

bool listKeyDown(int key, const GridColumn *column, const ListKeys &list)
{
    if (key == Qt::Key_Delete) {
        list.remove->trigger();
        return true;
    }
    const bool mark = key == Qt::Key_Space || (isEnter(key) && isField(column, list.markField));
    if (!mark && !isEnter(key))
        return false;
    if (!list.hasCurrentRow)
        return true;
    if (mark)
        list.toggleMark();
    else if (isField(column, list.textField))
        list.editText->trigger();
    return true;
}

} // namespace

void TMainUniQEVForm::connectListKeys()
{
    JvDBUGTempObjects->OnKeyDown = [this](int key, const GridColumn *column) {
        return JvDBUGTempObjectsKeyDown(key, column);
    };
    JvDBUGTemp_details->OnKeyDown = [this](int key, const GridColumn *column) {
        return JvDBUGTemp_detailsKeyDown(key, column);
    };
}

bool TMainUniQEVForm::JvDBUGTempObjectsKeyDown(int key, const GridColumn *column)
{
    if (isEnter(key) && isField(column, "OBRAZEK")) {
        if (hasCurrentObject())
            choosePhotoForCurrentObject();
        return true;
    }
    return listKeyDown(key, column, {"REZI2", "OPIS", actMyname, actDelObject, hasCurrentObject(), [this] {
                                         toggleMark(*FDQObiekty, QStringLiteral("REZI2"));
                                         JvDBUGTempObjects->refreshCurrentRow();
                                     }});
}

bool TMainUniQEVForm::JvDBUGTemp_detailsKeyDown(int key, const GridColumn *column)
{
    return listKeyDown(key, column,
                       {"REZI1", "REZC", ActResuComment, actDelRekord, hasCurrentResult(), [this] {
                            toggleMark(*FDQWyniki, QStringLiteral("REZI1"));
                            JvDBUGTemp_details->refreshCurrentRow();
                        }});
}
