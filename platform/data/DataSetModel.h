#pragma once
// A grid's view of a dataset: one row per visible row, the columns chosen
// (all fields when none are given), the current row kept in step with the
// dataset's cursor both ways.
#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <functional>

class QAbstractItemView;

namespace data {

class DataSet;

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field{};
        QString title{};         // the field name when empty
        int width = 0;           // characters; 0 = the view's default
        QString format{};        // numbers: "#,##0.00"; dates: "dd/MM/yyyy"
        bool readOnly = false;
        Qt::Alignment alignment = {};   // numbers right, the rest left when empty
    };

    // The dataset must outlive the model.
    explicit DataSetModel(DataSet* dataSet, QObject* parent = nullptr);
    ~DataSetModel() override;

    DataSet* GetDataSet() const;
    void SetColumns(const QList<Column>& columns);
    void AddColumn(const QString& field, const QString& title = {}, int width = 0,
                   const QString& format = {});
    QList<Column> Columns() const;

    // Editable models write through the dataset (Edit + the field's setter);
    // the row is posted when the cursor leaves it. Dates: see setData.
    void SetReadOnly(bool on);
    bool ReadOnly() const;

    // Sets the model on the view, applies the widths and keeps the view's
    // current row and the dataset's cursor together.
    void AttachView(QAbstractItemView* view);

    QString DisplayText(int row, int column) const;
    int FieldIndex(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Whether the view holds an editor open on the cell (it is committing it).
    bool Editing(const QModelIndex& index) const;
    // Runs `action` once the view's commit of the cell's editor is over
    // (nothing that opens a window may run inside it); when the action says
    // false and the cell was `editing`, it opens again on `typed`.
    void AfterCommit(const QModelIndex& index, const QVariant& typed, bool editing,
                     std::function<bool()> action);
    // A typed cell refused by a rule of the model's own: `tell` says why
    // once the commit is over and the cell opens again on `typed` (see
    // RefuseTypedCell).
    void RefuseCell(const QModelIndex& index, const QVariant& typed, std::function<void()> tell);

private:
    void Refuse(const QModelIndex& index, const QVariant& typed, const QString& message);
    void Changed(int change, int row);
    void SyncView();
    struct Private;
    Private* d;
};

} // namespace data
