#pragma once
// Edit widgets bound to fields of a dataset: they show the current row,
// follow the cursor, and an edit by the user puts the dataset in edit state
// and writes the field.
#include <QObject>
#include <QString>
#include <QVariant>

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
    void Unbind(QWidget* widget);

    // Widgets take the values of the current row.
    void Refresh();
    // The first box whose typed text is no number of its numeric field (it
    // keeps the text and the field its former value); null when none.
    QWidget* UnreadWidget() const;
    bool Unread(const QWidget* widget) const;
    // The same over every binding: the first enabled box under `root` (or
    // `root` itself) whose typed text is no number, whichever binding
    // holds it; null when none.
    static QWidget* UnreadIn(const QWidget* root);
    // No writes from the widgets (they are disabled for input).
    void SetReadOnly(bool on);

private:
    struct Private;
    Private* d;
    void Show(int index);
    void Write(QWidget* widget, const QVariant& value);
};

} // namespace data
