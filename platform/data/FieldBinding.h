#pragma once
// Edit widgets bound to fields of a dataset: they show the current row,
// follow the cursor, and an edit by the user puts the dataset in edit state
// and writes the field.
#include <QObject>
#include <QString>
#include <QVariant>
#include <vector>
#include "platform/sys/ParaPruebas.h"

class QWidget;
class QCheckBox;
class QDate;
class QDateEdit;

namespace data {

// A stored date in a date box: a zero date (IsZeroDate) or none shows
// blank, and the box keeps the date as it was read, so what it writes back
// is what was stored.
void ShowDate(QDateEdit& box, const QDate& value);

class DataSet;

// A text box that its window stores into table.column by a statement of its
// own: the declaration that the check of box widths against the schema
// reads (a bound box is known by its binding).
void DeclareColumn(QWidget* box, const QString& table, const QString& column);
// "table.column" as declared; empty when none.
CVN_PARA_PRUEBAS QString DeclaredColumn(const QWidget* box);

// A box bound to a text field takes no more characters than the field's
// column holds: a line box or an editable list by its length limit, a
// multi-line box by keeping its text when an edit would pass it.
class FieldBinding : public QObject {
    Q_OBJECT
public:
    // The dataset must outlive the binding.
    explicit FieldBinding(DataSet* dataSet, QObject* parent = nullptr);
    ~FieldBinding() override;

    // QLineEdit, QPlainTextEdit, QComboBox (item data when the items carry
    // it, else the text), QDateEdit / QDateTimeEdit, QSpinBox,
    // QDoubleSpinBox, QLabel (shown only), QCheckBox ('S' / 'N').
    // false for a widget of another kind.
    bool Bind(QWidget* widget, const QString& field);
    bool BindCheckBox(QCheckBox* box, const QString& field, const QVariant& checked = QStringLiteral("S"),
                      const QVariant& unchecked = QStringLiteral("N"));

    // Widgets take the values of the current row.
    void Refresh();
    // Whether the box's typed text is no number of its numeric field (it
    // keeps the text and the field its former value).
    bool Unread(const QWidget* widget) const;
    // Over every binding: the first enabled box under `root` (or
    // `root` itself) whose typed text is no number, whichever binding
    // holds it; null when none.
    static QWidget* UnreadIn(const QWidget* root);
    // No writes from the widgets (they are disabled for input).
    CVN_PARA_PRUEBAS void SetReadOnly(bool on);

    // A widget of a live binding and the field it writes.
    struct Bound {
        QWidget* widget = nullptr;
        QString field;
        const DataSet* dataSet = nullptr;
    };
    // Every bound widget under `root` (or `root` itself), whichever binding
    // holds it.
    static std::vector<Bound> BoundIn(const QWidget* root);

private:
    struct Private;
    Private* d;
    void Show(int index);
    void Write(QWidget* widget, const QVariant& value);
};

} // namespace data
