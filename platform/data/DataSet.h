#pragma once
// Rows of a result (or of a memory set) held in memory with a cursor, typed
// fields, filter, sort, calculated fields and the events the forms use.
//
// Memory-set file format (SaveToFile / LoadFromFile), written with
// QDataStream (big endian, stream version Qt_6_0):
//   quint32  magic 0x43564453 ("CVDS")
//   quint16  format version (1)
//   quint32  number of fields
//   per field:
//     QString name; quint8 type (FieldType); qint32 size; qint32 precision;
//     quint8 flags (1 = required, 2 = read-only); quint8 kind (FieldKind)
//   quint32  number of rows
//   per row, per field:
//     quint8 0 = null, 1 = value follows; the value by field type:
//       String, Memo: QString       Integer, LargeInt: qint64
//       Float, Currency: double     Boolean: bool
//       Date: QDate   Time: QTime   DateTime: QDateTime
//       Blob: QByteArray            Unknown: QVariant
// The rows saved are those visible under the filter, in the current order.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>
#include "platform/sys/ParaPruebas.h"

class QDate;
class QDateTime;

namespace data {

enum class FieldType : quint8 {
    Unknown = 0,
    String = 1,
    Integer = 2,
    LargeInt = 3,
    Float = 4,
    Currency = 5,
    Boolean = 6,
    Date = 7,
    Time = 8,
    DateTime = 9,
    Memo = 10,
    Blob = 11,
};

enum class FieldKind : quint8 { Data = 0, Calculated = 1 };

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;          // characters for text, 0 otherwise
    int precision = 0;     // decimals for numbers, when known
    bool required = false;
    bool readOnly = false;
    FieldKind kind = FieldKind::Data;
    bool autoValue = false;   // filled by the server (auto-increment)
};

class DataSet;

// A field of a dataset, read and written on the current row. A reference
// stays valid as long as the dataset lives: after a reopen it is the field
// of the same name again, or reads null when the new result has none. So a
// caller may keep it (FieldByName is a hash lookup, a kept Field is free).
class Field {
public:
    const QString& FieldName() const;
    FieldType DataType() const;
    int Size() const;
    bool Required() const;
    bool ReadOnly() const;
    FieldKind Kind() const;
    bool IsCalculated() const;
    int Index() const;              // position in the dataset, -1 for the null field
    bool IsValid() const;           // false for the stand-in of a missing field
    const FieldDef& Def() const;

    bool IsNull() const;
    QVariant AsVariant() const;
    QString AsString() const;       // "" for null; dates dd/MM/yyyy [hh:mm:ss]
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    double AsCurrency() const { return AsFloat(); }
    bool AsBoolean() const;
    QDateTime AsDateTime() const;
    QDate AsDate() const;
    QVariant OldValue() const;      // value before the current edit

    // Writes go to the edit buffer of the current row; the dataset must be
    // in edit or insert state (or calculating, for calculated fields).
    // false (and the dataset's LastError) when not possible.
    bool SetAsVariant(const QVariant& value);
    bool SetAsString(const QString& value);
    bool SetAsInteger(int value);
    bool SetAsLargeInt(qint64 value);
    bool SetAsFloat(double value);
    bool SetAsCurrency(double value) { return SetAsFloat(value); }
    bool SetAsBoolean(bool value);
    bool SetAsDateTime(const QDateTime& value);
    bool SetAsDate(const QDate& value);
    bool Clear();                   // set to null

private:
    friend class DataSet;
    Field(DataSet* owner, int index, FieldDef def);
    const QVariant& Raw() const;

    DataSet* owner_;
    int index_;
    FieldDef def_;
};

enum class DataSetState { Inactive, Browse, Edit, Insert, CalcFields };

// What changed, for grids and bound widgets.
enum class DataChange {
    Reset,        // opened, closed, refilled, filter or sort changed
    Scroll,       // the current row moved
    Row,          // values of the current row changed
    RowInserted,  // a row appeared at `row`
    RowRemoved,   // the row at `row` went away
    State,        // edit state changed
    Destroyed,    // the dataset is going away: drop every pointer to it
};

struct LocateOptions {
    bool caseInsensitive = false;   // mayúsculas: búsqueda tecleada por el principio, no una llave
    bool partialKey = false;
};

class DataSet {
public:
    using Event = std::function<void(DataSet&)>;
    using Predicate = std::function<bool(const DataSet&)>;
    using Listener = std::function<void(DataChange, int row)>;

    DataSet();
    virtual ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    // Name for messages ("DataArticulos").
    QString Name() const;
    void SetName(const QString& name);

    // --- opening ---------------------------------------------------------
    // Opens the dataset: a query reads its rows; a memory set needs
    // CreateDataSet. false + LastError() on failure.
    virtual bool Open();
    void Close();
    bool Active() const;
    DataSetState State() const;
    QString LastError() const;
    void SetLastError(const QString& text);

    // Field definitions: for a memory set, all of its fields; for a query,
    // only calculated fields are taken from here (data fields come from the
    // result). Kept across Close/Open.
    void AddFieldDef(const FieldDef& def);
    void AddField(const QString& name, FieldType type, int size = 0,
                  FieldKind kind = FieldKind::Data);
    void ClearFieldDefs();
    const QList<FieldDef>& FieldDefs() const;

    // Opens an empty memory set with the field definitions.
    bool CreateDataSet();
    // Empties the rows of an open memory set (no write-back).
    void EmptyDataSet();
    // Makes this a memory set holding the fields and visible rows of other
    // (in its current order). false when other is not active.
    bool CopyFrom(const DataSet& other);

    bool SaveToFile(const QString& path);
    bool LoadFromFile(const QString& path);

    // --- fields ----------------------------------------------------------
    int FieldCount() const;
    Field& Fields(int index);
    const Field& Fields(int index) const;
    Field* FindField(const QString& name);
    const Field* FindField(const QString& name) const;
    // Missing name: a null stand-in field (IsValid() false) and LastError().
    Field& FieldByName(const QString& name);
    const Field& FieldByName(const QString& name) const;
    QStringList FieldNames() const;

    // --- cursor ----------------------------------------------------------
    // Moving the cursor while editing posts first (and does not move when
    // the post fails).
    bool First();
    bool Next();
    bool Prior();
    bool Last();
    int MoveBy(int distance);       // rows actually moved
    bool Eof() const;
    CVN_PARA_PRUEBAS bool Bof() const;
    int RecNo() const;              // 1-based, 0 when empty
    bool SetRecNo(int recNo);
    int RecordCount() const;        // visible rows
    bool IsEmpty() const;

    bool Locate(const QString& fields, const QVariant& values, LocateOptions options = {});

    // Value of a field on any visible row (0-based) without moving the
    // cursor; the current row in edit shows its edit buffer. For grids.
    QVariant RowValue(int row, int field) const;
    int CurrentRow() const;         // 0-based, -1 when empty

    using Bookmark = qint64;        // stable while the dataset stays open
    Bookmark GetBookmark() const;   // 0 when there is no current row
    bool GotoBookmark(Bookmark bookmark);
    bool BookmarkValid(Bookmark bookmark) const;

    // --- filter and sort -------------------------------------------------
    // ADO-style text: "campo = 'x' AND otro > 3", = <> < > <= >=, LIKE with
    // * or %, IS [NOT] NULL, AND / OR / NOT, parentheses, #yyyy/mm/dd#.
    // A malformed text returns false and leaves the filter as it was.
    bool SetFilter(const QString& text);
    QString Filter() const;
    void SetFilterPredicate(Predicate predicate);
    bool SetFiltered(bool on);
    bool Filtered() const;
    // "campo ASC, otro DESC"; empty restores the order of arrival.
    bool SetSort(const QString& text);
    QString Sort() const;

    // --- editing ---------------------------------------------------------
    bool Edit();
    bool Insert();                  // before the current row
    bool Append();                  // at the end
    bool Post();
    bool Cancel();
    bool Delete();
    bool CanModify() const;
    void SetReadOnly(bool on);
    CVN_PARA_PRUEBAS bool ReadOnly() const;
    bool Modified() const;          // the edit buffer differs from the row
    // Posts when editing, does nothing otherwise.
    bool CheckBrowseMode();
    // Stops the Before* event being run (the operation returns false).
    void Abort(const QString& reason = {});
    // Recomputes the calculated fields of every row.
    void RefreshCalcFields();

    // --- notifications ---------------------------------------------------
    void DisableControls();
    void EnableControls();
    CVN_PARA_PRUEBAS bool ControlsDisabled() const;
    int AddListener(Listener listener);
    void RemoveListener(int id);

    // --- events ----------------------------------------------------------
    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose, AfterScroll;
    Event BeforeInsert, AfterInsert, OnNewRecord;
    Event BeforeEdit, AfterEdit, BeforePost, AfterPost;
    Event BeforeDelete, AfterDelete, BeforeCancel, AfterCancel;
    Event OnCalcFields;

protected:
    // For datasets filled from a database. Replaces fields and rows (called by Open of a query).
    void BeginLoad(const QList<FieldDef>& dataFields);
    void ReserveRows(qsizetype count);
    // Appends one row of data values (the calculated values are added).
    void LoadRow(std::vector<QVariant>&& values);
    void EndLoad();
    // Write-back of a change. Default: memory only (true). values holds
    // the full buffer; original the row before the edit (empty on insert).
    // On success a subclass may update values (auto-increment, defaults).
    virtual bool ApplyInsert(std::vector<QVariant>& values);
    virtual bool ApplyUpdate(const std::vector<QVariant>& original, std::vector<QVariant>& values);
    virtual bool ApplyDelete(const std::vector<QVariant>& original);
    // Called by Close before the rows go.
    virtual void DoClose();
    bool RunBefore(const Event& event);
    void RunEvent(const Event& event);

private:
    friend class Field;
    struct Private;
    std::unique_ptr<Private> d;

    const std::vector<QVariant>* ActiveValues() const;
    std::vector<QVariant>* WritableValues(int field);
    void Notify(DataChange change, int row = -1);
    void Scrolled();
    bool MoveTo(int position, bool runScroll = true);
    void Rebuild();
    // Rebuilds the view and stands on its first row; before runs ahead of AfterScroll.
    void RebuildAtFirst(const Event* before = nullptr);
    void Calculate(std::vector<QVariant>& values);
    bool FinishOpen();
    void MakeFields(const QList<FieldDef>& defs);
    // Closes and opens the set as a memory set on these rows (copies and
    // loaded files); calculated fields are computed when calculate is set.
    bool OpenMemoryRows(const QList<FieldDef>& defs, std::vector<std::vector<QVariant>> rows,
                        bool calculate);
};

} // namespace data
