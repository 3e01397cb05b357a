#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

struct ReadingContext;
struct Refusal;

// A row read for one reading, read by column name (lower case, as the
// statements give them); a column the row does not have reads as null.
class ReadingRow {
public:
    ReadingRow() = default;
    explicit ReadingRow(const QSqlRecord& record);

    bool isEmpty() const { return m_values.isEmpty(); }
    QVariant value(const QString& column) const { return m_values.value(column); }
    QVariant operator[](const char* column) const { return m_values.value(QString::fromLatin1(column)); }
    bool isNull(const char* column) const { return (*this)[column].isNull(); }
    int toInt(const char* column) const { return (*this)[column].toInt(); }
    qint64 toLongLong(const char* column) const { return (*this)[column].toLongLong(); }
    double toDouble(const char* column) const { return (*this)[column].toDouble(); }
    QString toString(const char* column) const { return (*this)[column].toString(); }
    QDate toDate(const char* column) const { return (*this)[column].toDate(); }

private:
    QHash<QString, QVariant> m_values;
};

// The product a label stands for: the box's (plant labels), the EAN's
// (foreign labels) or the one selected on the screen (label-less products).
struct LabelProduct {
    qint64 sequencialProduto = 0;
    QString codigoProduto;
    QString descricao;
    int diasValidade = 0;
    QString sexo; // "MACHO" or "FEMEA"
    bool apuracaoQuantidade = false;
    bool permiteTendal = false;
    bool semEtiqueta = false;
};

// The item the label goes to, as the item resolution found it, with the
// figures acceptance works on.
struct ResolvedItem {
    ReadingRow row;           // the item (Q_Localiza) with the columns of the items grid
    bool composicao = false;  // resolved through the composition of the item under the cursor
    bool similar = false;     // found among the similar (substitutable) items
    bool temCriterio = false; // the item has shipping criteria
    qint64 sequencialItemPedido() const { return row.toLongLong("sequencial_item_pedido"); }
    bool found() const { return !row.isNull("sequencial_item_pedido"); }
};

// Messages a check shows without ending the reading (a warning of stock
// rotation, the shelf's notice); the reading shows them at once, in order.
class ReadingNotices {
public:
    virtual ~ReadingNotices() = default;
    virtual void avisa(const Refusal& notice) = 0;
};

// Everything one box reading has learned so far: the code, the box and its
// production row, the label's product, weight, pieces and dates, the order
// and the item resolved. The steps fill it in their order; the checks and
// the rules that plug into the reading read it, with the reading's context.
struct BoxReadingState {
    // The code as the reading received it and what it decodes to.
    QString codigo;
    QString numeroCaixa;
    int banda = 1;

    // What the checks read in one row: the order under the cursor as it
    // stands in the database now, the box's production row (its columns
    // null without one: a foreign label) and what surrounds it (already
    // shipped, warehouses, blocks, shelf, pallet log...).
    ReadingRow dados;
    bool temLote() const { return !dados.isNull("id_lote_entrada"); }

    QDateTime agora; // the server's date and time
    QDate hoje;      // the server's date

    LabelProduct produto;
    QString origemOp;
    bool produtoComposto = false; // the box holds a third party's composite product
    double peso = 0;              // net weight w
    double pesoBruto = 0;         // w + the box's tare
    double quantidade = 1;        // the pieces the label stands for
    QDate dataProducao;
    QDate dataValidade;
    int numeroLote = 0;

    // The item the label goes to (empty until the item is resolved) and the
    // product whose settings the rules use: the label's, or for a
    // composition item the composite (weights, limits, line).
    ResolvedItem item;
    ReadingRow produtoItem;
    bool trocaProduto = false; // a substitute chosen by the user: logged at recording

    // The weight band of the box: maximum M, minimum m, limit L.
    double maximo = 0;
    double minimo = 0;
    double limite = 0;

    // The reading's context and where its notices go (set by the reading).
    const ReadingContext* contextoLeitura = nullptr;
    ReadingNotices* avisos = nullptr;
    const ReadingContext& contexto() const { return *contextoLeitura; }
    void avisa(const Refusal& notice) const
    {
        if (avisos)
            avisos->avisa(notice);
    }
};
