// The lookup dialogs driven as a user would, on a database: typing in the
// search box, clicking the buttons and the titles, marking rows, reading the
// grid. Every dialog is shown through the scripted seam; the test's handler
// works on the live dialog and hands back the result it closed with.

#include "Database.h"
#include "DatasetModel.h"
#include "ErrorGuard.h"
#include "Errors.h"
#include "ScriptedInteraction.h"
#include "TF_PesquisaGlobal.h"
#include "TF_PesquisaGlobal2.h"
#include "TF_PesquisaGlobal5.h"
#include "TF_PesquisaGlobal5Report.h"
#include "TF_PesquisaMultiplaSelecao.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Connection name shared by SetUp and TearDown. The temporary client table lives only as long as
// this connection.
const QString kHost = QStringLiteral("host");

// Clients of a plant, with the characters that a careless lookup would turn
// into SQL or wildcards.
const char* const kClientes = R"SQL(
CREATE TEMP TABLE cliente_teste (
    codigo        integer PRIMARY KEY,
    razao_social  varchar(100) NOT NULL,
    cidade        varchar(60),
    uf            varchar(2),
    cadastro      date,
    limite        numeric(12,2)
);
INSERT INTO cliente_teste VALUES
 (1,  'Frigorífico São Jorge Ltda',        'Goiânia',         'GO', '2019-03-04', 150000.00),
 (2,  'Açougue Boi Gordo',                 'Anápolis',        'GO', '2021-12-15', 12500.50),
 (3,  'Supermercado Bom Preço',            'Goiânia',         'GO', '2020-12-15', 80000.00),
 (4,  'O''Brien Carnes Nobres',            'Rio Verde',       'GO', '2022-06-30', 45000.00),
 (5,  'Casa de Carnes 100% Angus',         'Jataí',           'GO', '2018-01-20', 30000.00),
 (6,  'Distribuidora Costela_Bovina',      'Catalão',         'GO', '2023-08-09', 60000.00),
 (7,  'x'' OR ''1''=''1 Comércio de Carnes', 'Uberlândia',    'MG', '2024-02-02', 5000.00),
 (8,  'Churrascaria Gaúcha Fogo de Chão',  'Brasília',        'DF', '2017-11-11', 95000.00),
 (9,  'Mercearia Dona Benta',              'Trindade',        'GO', NULL,         NULL),
 (10, 'Empório Sabor do Campo',            'Goiânia',         'GO', '2024-12-15', 22000.00);
)SQL";

// ctid is PostgreSQL's row locator, returned as ROWID. The tests check that variant 5 hides it
// while variant 2 shows it.
const QString kClientesSql =
    QStringLiteral("SELECT c.ctid AS ROWID, c.codigo, c.razao_social, c.cidade, c.cadastro, c.limite\n"
                   "  FROM cliente_teste c /*PRG #0001*/");

// Warnings of the model tester become test failures; other messages go on
// as before.
class ModelWarnings {
public:
    // qInstallMessageHandler takes a plain function pointer, so the lambda captures nothing and
    // keeps its state in the static members. The list is cleared for each test, since each test
    // builds its own fixture.
    ModelWarnings()
    {
        s_messages.clear();
        s_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& msg) {
            // A null category counts as empty. Debug output from the tester is let through to the
            // previous handler.
            if (type != QtDebugMsg && QByteArray(context.category ? context.category : "").startsWith("qt.modeltest"))
                s_messages << msg;
            else if (s_previous)
                s_previous(type, context, msg);
        });
    }
    // Puts back whatever handler was installed before this object.
    ~ModelWarnings() { qInstallMessageHandler(s_previous); }
    // Copying is deleted, since every instance would share the same static handler state.
    ModelWarnings(const ModelWarnings&) = delete;
    ModelWarnings& operator=(const ModelWarnings&) = delete;
    // Read in TearDown. Each warning fails the test, with every message listed.
    static QStringList s_messages;

private:
    static QtMessageHandler s_previous;
};
QtMessageHandler ModelWarnings::s_previous = nullptr;
QStringList ModelWarnings::s_messages;

class LookupDialogsTest : public ::testing::Test {
protected:
    // Opens the connection, routes reported errors into errorsSeen as AppError messages or what(),
    // then creates and fills the client table.
    void SetUp() override
    {
        testdb::openHostConnection(kHost);
        db.attach(kHost);
        errors::setHandler([this](const std::exception& e) {
            const auto* app = dynamic_cast<const AppError*>(&e);
            errorsSeen << (app ? app->message() : QString::fromUtf8(e.what()));
        });
        // Splitting on ';' works because none of the seed rows contains a semicolon.
        // SkipEmptyParts plus the trimmed check skip the whitespace after the last statement.
        const QStringList statements = QString::fromUtf8(kClientes).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString& s : statements) {
            if (!s.trimmed().isEmpty())
                db.exec(s);
        }
    }

    void TearDown() override
    {
        // The handler captured this fixture, so it is removed before the fixture goes away.
        errors::setHandler({});
        // The item model testers are locals of each test and are already gone here, so every
        // warning they raised has been collected.
        EXPECT_TRUE(ModelWarnings::s_messages.isEmpty()) << ModelWarnings::s_messages.join('\n').toStdString();
        db.detach();
        // Closing the connection drops the temporary table, so each test starts from the same ten
        // clients.
        testdb::closeConnection(kHost);
    }

    // When the dialog is shown, shows it for real, runs the steps on it and
    // answers with the result the dialog closed with (Rejected when the steps
    // left it open: the user then pressed Escape).
    template <typename D> void whenShown(std::function<void(D&)> steps)
    {
        // The steps are captured by value because the handler is kept by the seam and runs later,
        // during Open.
        scripted.dialogs.onModal([steps](QDialog& form) {
            // A reference dynamic_cast throws std::bad_cast if the dialog shown is not the
            // expected variant.
            auto& dialog = dynamic_cast<D&>(form);
            dialog.show();
            // The window must be exposed before mouse clicks computed from widget geometry land
            // where intended.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            steps(dialog);
            // Still visible means the steps did not close it, which counts as Escape. Otherwise
            // the dialog's own result is returned.
            const int result = dialog.isVisible() ? int(QDialog::Rejected) : dialog.result();
            // Hidden, so the same dialog object opens afresh on its next use.
            dialog.hide();
            return result;
        });
    }

    Database db;
    ScriptedInteraction scripted;
    QStringList errorsSeen;
    ModelWarnings modelWarnings;
};

// Types into the search box, key by key (accented letters as the keyboard
// delivers them: a key event carrying the text).
void type(LookupDialog& d, const QString& text)
{
    // Clears the box first, so each call replaces the search text instead of appending to it.
    d.searchText()->clear();
    for (const QChar c : text) {
        // Plain ASCII goes through keyClick. Any other character, such as the ã of "são jorge", is
        // sent as a key event with Key_unknown carrying the character as text.
        if (c.unicode() < 0x80)
            QTest::keyClick(d.searchText(), char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, d.searchText(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void click(QAbstractButton* b)
{
    // A missing button records a failure and returns from this helper only, so the test carries
    // on.
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
}

QPushButton* buttonOf(QWidget& w, const char* name)
{
    // Looks the button up by objectName. A null result is caught by click's assertion.
    return w.findChild<QPushButton*>(QString::fromLatin1(name));
}

// The grid's texts of one column (by its caption).
QStringList columnTexts(LookupDialog& d, const QString& caption)
{
    // If two columns share a caption, the last one found is used.
    QAbstractItemModel* m = d.grid()->model();
    int column = -1;
    for (int c = 0; c < m->columnCount(); ++c) {
        if (m->headerData(c, Qt::Horizontal).toString() == caption)
            column = c;
    }
    QStringList texts;
    // A missing caption fails the test and yields an empty list, so later comparisons still run.
    if (column < 0) {
        ADD_FAILURE() << "no column " << caption.toStdString();
        return texts;
    }
    for (int r = 0; r < m->rowCount(); ++r)
        texts << m->index(r, column).data().toString();
    return texts;
}

QStringList headers(LookupDialog& d)
{
    QStringList out;
    QAbstractItemModel* m = d.grid()->model();
    for (int c = 0; c < m->columnCount(); ++c)
        out << m->headerData(c, Qt::Horizontal).toString();
    return out;
}

QStringList comboTexts(QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

void clickTitle(LookupDialog& d, const QString& caption)
{
    QHeaderView* header = d.grid()->horizontalHeader();
    for (int c = 0; c < header->count(); ++c) {
        if (d.grid()->model()->headerData(c, Qt::Horizontal).toString() == caption) {
            // Aims at the middle of the section, in header viewport coordinates, which stay right
            // even when the grid is scrolled.
            const QPoint at(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
            return;
        }
    }
    ADD_FAILURE() << "no title " << caption.toStdString();
}

// Asks the grid's style where the check box of column 0 sits in that row, so the click toggles the
// mark instead of only selecting the cell.
void clickCheck(LookupDialog& d, int row)
{
    QTableView* grid = d.grid();
    const QModelIndex index = grid->model()->index(row, 0);
    QStyleOptionViewItem option;
    option.initFrom(grid->viewport());
    option.rect = grid->visualRect(index);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = grid->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, grid);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, box.center());
}

int codigoOf(const QVariant& v)
{
    // A null result, from a cancel or an empty search, reads as -1. That is the chosen value of
    // the "none" case.
    return v.isNull() ? -1 : v.toInt();
}

// ---------------------------------------------------------------------------
// TF_PesquisaGlobal5 and its report twin
// ---------------------------------------------------------------------------

TEST_F(LookupDialogsTest, Variant5OneRowSearchChoosesAtOnceMoreRowsStandOnTheFirst)
{
    TF_PesquisaGlobal5 lookup(db, scripted.dialogs);
    // The report twin is driven through the same pointer, since each case holds a
    // TF_PesquisaGlobal5*.
    TF_PesquisaGlobal5Report report(db, scripted.dialogs);
    // Problems in the model are reported as warnings, which ModelWarnings turns into failures at
    // TearDown.
    QAbstractItemModelTester tester(&lookup.model(), QAbstractItemModelTester::FailureReportingMode::Warning);

    struct Case {
        const char* label;
        TF_PesquisaGlobal5* dialog;
        QString field; // caption in the field list
        int operatorIndex;
        QString text;
        bool closes;
        QStringList rows; // codes left in the grid when it stays open
        int chosen;       // Enter in the grid when it stays open
    } cases[] = {
        {"one row", &lookup, QStringLiteral("RAZAO_SOCIAL"), 2, QStringLiteral("são jorge"), true, {}, 1},
        {"one row, report twin", &report, QStringLiteral("CIDADE"), 0, QStringLiteral("rio"), true, {}, 4},
        {"three rows",
         &lookup,
         QStringLiteral("CIDADE"),
         0,
         QStringLiteral("Goi"),
         false,
         {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("10")},
         1},
        {"none", &lookup, QStringLiteral("RAZAO_SOCIAL"), 0, QStringLiteral("Zebu"), false, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QStringList left;
        bool closed = false;
        whenShown<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& d) {
            // Checked before the case changes the operator, so each opening starts from
            // "Iniciado".
            EXPECT_EQ(d.operatorChoice()->currentText(), QStringLiteral("Iniciado"));
            d.fieldChoice()->setCurrentIndex(d.fieldChoice()->findText(c.field));
            d.operatorChoice()->setCurrentIndex(c.operatorIndex);
            type(d, c.text);
            click(buttonOf(d, "B_Localizar"));
            // Hidden means the search found exactly one row and closed with it.
            closed = !d.isVisible();
            if (closed)
                return;
            left = columnTexts(d, QStringLiteral("CODIGO"));
            // With rows left, the first one is current and Enter chooses it. With none, the dialog
            // stays open and the seam answers Rejected.
            if (!left.isEmpty()) {
                EXPECT_EQ(d.grid()->currentIndex().row(), 0);
                QTest::keyClick(d.grid(), Qt::Key_Return);
            }
        });
        // The second argument names the column whose value is returned, and the third the grid's
        // order, as the later "ordered by name" case shows.
        const QVariant result = c.dialog->Open(kClientesSql, QStringLiteral("CODIGO"), QStringLiteral("codigo"));
        EXPECT_EQ(closed, c.closes);
        EXPECT_EQ(codigoOf(result), c.chosen);
        EXPECT_EQ(left, c.rows);
    }
    EXPECT_TRUE(errorsSeen.isEmpty()) << errorsSeen.join('\n').toStdString();
}

TEST_F(LookupDialogsTest, RowIdIsNeitherShownNorOfferedInVariant5)
{
    TF_PesquisaGlobal5 lookup5(db, scripted.dialogs);
    TF_PesquisaGlobal2 lookup2(db, scripted.dialogs);
    QStringList shown5, offered5, shown2;
    whenShown<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& d) {
        shown5 = headers(d);
        offered5 = comboTexts(d.fieldChoice());
    });
    // Only the return column is given, with no order column.
    lookup5.Open(kClientesSql, QStringLiteral("codigo"));
    const QStringList visible{QStringLiteral("CODIGO"), QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("CIDADE"),
                              QStringLiteral("CADASTRO"), QStringLiteral("LIMITE")};
    EXPECT_EQ(shown5, visible);
    EXPECT_EQ(offered5, visible);

    // Variant 2 shows every column.
    whenShown<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2& d) { shown2 = headers(d); });
    lookup2.Open(kClientesSql, QStringLiteral("codigo"));
    // Variant 2 shows ROWID as its first column.
    EXPECT_EQ(shown2, QStringList{QStringLiteral("ROWID")} + visible);
}

// ---------------------------------------------------------------------------
// Search
// ---------------------------------------------------------------------------

TEST_F(LookupDialogsTest, SearchTextIsFoundLiterallyAndNeverChangesTheStatement)
{
    TF_PesquisaGlobal2 lookup(db, scripted.dialogs);
    // The tester watches the model through every search of the loop.
    QAbstractItemModelTester tester(&lookup.model(), QAbstractItemModelTester::FailureReportingMode::Warning);

    struct Case {
        QString text;
        QStringList codes;
    } cases[] = {
        {QStringLiteral("O'Brien"), {QStringLiteral("4")}},
        {QStringLiteral("x' OR '1'='1"), {QStringLiteral("7")}},
        {QStringLiteral("%"), {QStringLiteral("5")}},
        {QStringLiteral("_"), {QStringLiteral("6")}},
        {QStringLiteral("100% angus"), {QStringLiteral("5")}},
        {QStringLiteral("'; DELETE FROM cliente_teste; --"), {}},
        {QStringLiteral("carnes"), {QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("7")}},
    };
    QString reference;
    // Seven searches run in one opening: each one must find the text as typed, with quotes, % and
    // _ meaning themselves, and leave the statement as it was.
    whenShown<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2& d) {
        // "Contendo" on RAZAO_SOCIAL in upper case: the defaults asked below.
        EXPECT_EQ(d.fieldChoice()->currentText(), QStringLiteral("RAZAO_SOCIAL"));
        EXPECT_EQ(d.operatorChoice()->currentText(), QStringLiteral("Contendo"));
        EXPECT_TRUE(d.upperCase()->isChecked());
        EXPECT_FALSE(d.lowerCase()->isChecked());
        type(d, QStringLiteral("abc"));
        // The first search, from Enter, fixes the statement that every later search is compared
        // with.
        QTest::keyClick(d.searchText(), Qt::Key_Return); // Enter in the text searches
        reference = d.query().dataset().sql();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text.toStdString());
            type(d, c.text);
            click(d.searchButton());
            EXPECT_EQ(columnTexts(d, QStringLiteral("CODIGO")), c.codes);
            // The statement is identical for every text, and reference lacks "abc", so the text is
            // never written into the SQL.
            EXPECT_EQ(d.query().dataset().sql(), reference);
            EXPECT_TRUE(d.isVisible()); // variant 2 never closes by itself
        }
    });
    // Still open at the end of the steps, the dialog answers Rejected, and Open returns null.
    EXPECT_TRUE(lookup
                    .Open(kClientesSql + QStringLiteral(" ORDER BY codigo"), QStringLiteral("codigo"),
                          lookup::TextCase::Upper, 1, 3)
                    .isNull());
    EXPECT_FALSE(reference.isEmpty());
    EXPECT_FALSE(reference.contains(QStringLiteral("abc"), Qt::CaseInsensitive));
    // The statement's own rows are all still there.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM cliente_teste")).toInt(), 10);
    EXPECT_TRUE(errorsSeen.isEmpty()) << errorsSeen.join('\n').toStdString();
}

// The :CIDADE parameter limits the rows to Goiânia's clients 1, 3 and 10. The searches match dates
// as dd/mm/yyyy and numbers with decimal commas.
TEST_F(LookupDialogsTest, SearchesNumbersAndDatesAsTheGridShowsThemAndKeepsTheCallersParameters)
{
    TF_PesquisaGlobal2 lookup(db, scripted.dialogs);
    struct Case {
        const char* label;
        QString field;
        QString op;
        QString text;
        QStringList codes;
    } cases[] = {
        {"day and month",
         QStringLiteral("CADASTRO"),
         QStringLiteral("Iniciado"),
         QStringLiteral("15/12"),
         {QStringLiteral("3"), QStringLiteral("10")}},
        {"date comparison",
         QStringLiteral("CADASTRO"),
         QStringLiteral(">="),
         QStringLiteral("15/12/2020"),
         {QStringLiteral("3"), QStringLiteral("10")}},
        {"decimal comma",
         QStringLiteral("LIMITE"),
         QStringLiteral("Contendo"),
         QStringLiteral("80000,0"),
         {QStringLiteral("3")}},
        {"number comparison",
         QStringLiteral("LIMITE"),
         QStringLiteral("<"),
         QStringLiteral("30.000,5"),
         {QStringLiteral("10")}},
        {"lower case",
         QStringLiteral("RAZAO_SOCIAL"),
         QStringLiteral("Contendo"),
         QStringLiteral("EMPÓRIO"),
         {QStringLiteral("10")}},
    };
    whenShown<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2& d) {
        // Only Goiânia's clients: the caller's parameter.
        EXPECT_EQ(columnTexts(d, QStringLiteral("CODIGO")),
                  (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("10")}));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            d.fieldChoice()->setCurrentIndex(d.fieldChoice()->findText(c.field));
            d.operatorChoice()->setCurrentIndex(d.operatorChoice()->findText(c.op));
            // Only this case switches to lower case, and it runs last, so the earlier cases keep
            // the upper-case default.
            if (QString::fromLatin1(c.label) == QLatin1String("lower case"))
                click(d.lowerCase());
            type(d, c.text);
            click(d.searchButton());
            EXPECT_EQ(columnTexts(d, QStringLiteral("CODIGO")), c.codes);
            clickTitle(d, QStringLiteral("CODIGO")); // sorting keeps the parameter too
            EXPECT_EQ(columnTexts(d, QStringLiteral("CODIGO")), c.codes);
        }
        // Choosing lower case has turned upper case off.
        EXPECT_FALSE(d.upperCase()->isChecked());

        // A value that does not fit the column is refused before it runs;
        // the grid keeps what it showed.
        d.fieldChoice()->setCurrentIndex(d.fieldChoice()->findText(QStringLiteral("LIMITE")));
        d.operatorChoice()->setCurrentIndex(d.operatorChoice()->findText(QStringLiteral("=")));
        // "muito" is not a number, so the search is refused and the grid still shows client 10,
        // what the last case left.
        type(d, QStringLiteral("muito"));
        click(d.searchButton());
        EXPECT_EQ(columnTexts(d, QStringLiteral("CODIGO")), QStringList{QStringLiteral("10")});
    });
    lookup.Open(QStringLiteral("SELECT codigo, razao_social, cadastro, limite FROM cliente_teste "
                               "WHERE cidade = :CIDADE ORDER BY codigo"),
                QStringLiteral("codigo"), lookup::TextCase::Upper, 1, 1,
                {{QStringLiteral("CIDADE"), QStringLiteral("Goiânia")}});
    // The refusal is reported once, through the error handler. No dialog text is shown for it.
    EXPECT_EQ(errorsSeen, QStringList{QStringLiteral("\"muito\" não é um número.")});
}

TEST_F(LookupDialogsTest, SearchButtonIsEnabledOnlyWithTextAndEnterOrDoubleClickChooses)
{
    TF_PesquisaGlobal5 lookup(db, scripted.dialogs);
    whenShown<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& d) {
        // Empty, and below also only blanks, keep the button off.
        EXPECT_FALSE(d.searchButton()->isEnabled());
        EXPECT_EQ(d.searchButton()->text(), QStringLiteral("&Localizar"));
        type(d, QStringLiteral("   "));
        EXPECT_FALSE(d.searchButton()->isEnabled());
        QTest::keyClick(d.searchText(), Qt::Key_Return); // nothing to search: stays open
        EXPECT_TRUE(d.isVisible());
        type(d, QStringLiteral("a"));
        EXPECT_TRUE(d.searchButton()->isEnabled());
        // Row 2, column 1: the third client by name.
        const QModelIndex third = d.grid()->model()->index(2, 1);
        // A double click reaches a widget as press, release, double click.
        const QPoint at = d.grid()->visualRect(third).center();
        // A real double click arrives as a click followed by a double click, so both are sent.
        QTest::mouseClick(d.grid()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(d.grid()->viewport(), Qt::LeftButton, {}, at);
    });
    // Ordered by name: the third is "Churrascaria Gaúcha".
    EXPECT_EQ(codigoOf(lookup.Open(kClientesSql, QStringLiteral("codigo"), QStringLiteral("RAZAO_SOCIAL"))), 8);

    // Cancelled: null; and the same dialog serves the next caller afresh.
    whenShown<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& d) {
        // The text typed at the previous opening is gone.
        EXPECT_TRUE(d.searchText()->text().isEmpty());
        click(buttonOf(d, "B_Cancela"));
    });
    EXPECT_TRUE(lookup.Open(kClientesSql, QStringLiteral("codigo")).isNull());
    // Both openings were recorded under the same title.
    EXPECT_EQ(scripted.dialogs.modalForms(), (QStringList{QStringLiteral("Pesquisa"), QStringLiteral("Pesquisa")}));
}

TEST_F(LookupDialogsTest, RefusesNamesThatAreNotTheStatementsColumns)
{
    TF_PesquisaGlobal5 lookup(db, scripted.dialogs);
    // Any dialog shown here is a failure, since each refusal below happens before showing.
    scripted.dialogs.onModal([](QDialog&) {
        ADD_FAILURE() << "shown";
        return int(QDialog::Rejected);
    });
    // senha is not a column of the statement. An order name carrying SQL is refused the same way.
    EXPECT_THROW(lookup.Open(kClientesSql, QStringLiteral("senha")), AppError);
    EXPECT_THROW(
        lookup.Open(kClientesSql, QStringLiteral("codigo"), QStringLiteral("codigo; DROP TABLE cliente_teste")),
        AppError);
    // A statement naming a missing column fails in the database itself, as DatabaseError.
    EXPECT_THROW(lookup.Open(QStringLiteral("SELECT nada FROM cliente_teste"), QStringLiteral("codigo")),
                 DatabaseError);
    EXPECT_TRUE(scripted.dialogs.modalForms().isEmpty());
}

// ---------------------------------------------------------------------------
// Title sorts
// ---------------------------------------------------------------------------

TEST_F(LookupDialogsTest, TitleClickSortsTheFieldLookupsKeepingTheSearch)
{
    TF_PesquisaGlobal5 lookup(db, scripted.dialogs);
    QAbstractItemModelTester tester(&lookup.model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    whenShown<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& d) {
        // The default operator is left as "Iniciado", and "goi" in lower case still finds the
        // three Goiânia clients.
        d.fieldChoice()->setCurrentIndex(d.fieldChoice()->findText(QStringLiteral("CIDADE")));
        type(d, QStringLiteral("goi"));
        click(d.searchButton());
        // Clicking the same title twice gives the same ascending order each time: Empório,
        // Frigorífico, Supermercado.
        for (int i = 0; i < 2; ++i) {
            clickTitle(d, QStringLiteral("RAZAO_SOCIAL"));
            EXPECT_EQ(columnTexts(d, QStringLiteral("CODIGO")),
                      (QStringList{QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("3")}));
        }
        const QString sql = d.query().dataset().sql();
        // Repeated sorts replace the order clause instead of adding another one.
        EXPECT_EQ(sql.count(lookup::kOrderMarker), 1);
        EXPECT_EQ(sql.count(QStringLiteral("\nORDER BY ")), 1);
        EXPECT_TRUE(d.grid()->horizontalHeader()->isSortIndicatorShown());
        clickTitle(d, QStringLiteral("LIMITE"));
        // Ordered by limit: 22000, 80000, then 150000.
        EXPECT_EQ(columnTexts(d, QStringLiteral("CODIGO")),
                  (QStringList{QStringLiteral("10"), QStringLiteral("3"), QStringLiteral("1")}));
    });
    lookup.Open(kClientesSql, QStringLiteral("codigo"), QStringLiteral("codigo"));
    EXPECT_TRUE(errorsSeen.isEmpty()) << errorsSeen.join('\n').toStdString();
}

// ---------------------------------------------------------------------------
// TF_PesquisaGlobal
// ---------------------------------------------------------------------------

TEST_F(LookupDialogsTest, GlobalBindsTheWordSearchAndTogglesTheTitleSort)
{
    TF_PesquisaGlobal lookup(db, scripted.dialogs);
    QAbstractItemModelTester tester(&lookup.model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    // :wordsearch receives the typed text with wildcards by the chosen mode, while :UF comes from
    // the caller.
    lookup.Query().setSql(QStringLiteral("SELECT codigo, razao_social, uf FROM cliente_teste\n"
                                         " WHERE upper(razao_social) LIKE :wordsearch AND uf = :UF\n"
                                         " ORDER BY razao_social"));
    lookup.Query().setParam(QStringLiteral("UF"), QStringLiteral("GO"));
    // With ResultField 2, Open returns the second column, razao_social, which is Results' element
    // at index 1.
    lookup.ResultField = 2;
    lookup.WordSearch = true;
    whenShown<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& d) {
        EXPECT_TRUE(d.findChild<QGroupBox*>(QStringLiteral("PanelPesquisa"))->isVisible());
        // Shown with the search already applied, every GO client is listed: eight of the ten,
        // without 7 from MG and 8 from DF.
        EXPECT_EQ(d.query().dataset().rowCount(), 8); // applied when shown: every client of GO
        EXPECT_TRUE(d.containing()->isChecked());
        click(d.startingWith());
        // The blanks around "casa" are ignored, and "starting with" finds only Casa de Carnes.
        type(d, QStringLiteral(" casa "));
        click(buttonOf(d, "B_Pesquisar"));
        EXPECT_EQ(columnTexts(d, QStringLiteral("CODIGO")), QStringList{QStringLiteral("5")});
        click(d.endingWith());
        type(d, QStringLiteral("carnes nobres"));
        click(d.searchButton());
        EXPECT_EQ(columnTexts(d, QStringLiteral("CODIGO")), QStringList{QStringLiteral("4")});
        click(d.containing());
        type(d, QStringLiteral("o"));
        click(d.searchButton());
        const QStringList found = columnTexts(d, QStringLiteral("CODIGO"));
        ASSERT_GE(found.size(), 3);

        // none -> ascending -> descending -> ascending
        const struct {
            const char* order;
            bool descending;
        } steps[] = {{"ASC", false}, {"DESC", true}, {"ASC", false}};
        // Expected orders are computed numerically from what "o" found, so the test does not
        // depend on which clients matched.
        QStringList ascending = found;
        std::sort(ascending.begin(), ascending.end(),
                  [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        for (const auto& s : steps) {
            SCOPED_TRACE(s.order);
            clickTitle(d, QStringLiteral("CODIGO"));
            QStringList expected = ascending;
            if (s.descending)
                std::reverse(expected.begin(), expected.end());
            EXPECT_EQ(columnTexts(d, QStringLiteral("CODIGO")), expected);
            const QString sql = d.query().dataset().sql();
            // The title sort replaces the statement's own ORDER BY razao_social, leaving one order
            // clause, and the sort indicator follows it.
            EXPECT_TRUE(
                sql.endsWith(QStringLiteral("order by \"codigo\" %1 /* ORDER %1 */").arg(QLatin1String(s.order))))
                << sql.toStdString();
            EXPECT_EQ(sql.count(QStringLiteral("order by"), Qt::CaseInsensitive), 1);
            EXPECT_EQ(d.grid()->horizontalHeader()->sortIndicatorOrder(),
                      s.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        }
        d.grid()->setCurrentIndex(d.grid()->model()->index(0, 0));
        QTest::keyClick(d.grid(), Qt::Key_Enter);
    });
    const QVariant chosen = lookup.Open();
    // Results holds the whole row chosen: code, name and UF.
    EXPECT_EQ(chosen.toString(), lookup.Results.value(1).toString());
    EXPECT_EQ(lookup.Results.size(), 3);
    EXPECT_EQ(lookup.Results.value(2).toString(), QStringLiteral("GO"));
    EXPECT_TRUE(errorsSeen.isEmpty()) << errorsSeen.join('\n').toStdString();
}

TEST_F(LookupDialogsTest, GlobalSortThatFailsSaysSoAndKeepsThePreviousStatement)
{
    TF_PesquisaGlobal lookup(db, scripted.dialogs);
    // The sort lands after LIMIT, which PostgreSQL refuses.
    const QString statement =
        QStringLiteral("SELECT codigo, razao_social FROM (SELECT * FROM cliente_teste ORDER BY codigo) c LIMIT 3");
    lookup.Query().setSql(statement);
    // In PostgreSQL a failed statement aborts the open transaction. Reading row 0 after the failed
    // sort shows the failure did not spoil the caller's work.
    db.begin(); // a caller's unit of work must survive the failure
    db.exec(QStringLiteral("INSERT INTO cliente_teste (codigo, razao_social) VALUES (0, 'Novo Cliente')"));
    whenShown<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& d) {
        // Without WordSearch the search panel stays hidden.
        EXPECT_FALSE(d.findChild<QGroupBox*>(QStringLiteral("PanelPesquisa"))->isVisible());
        clickTitle(d, QStringLiteral("RAZAO_SOCIAL"));
        // The statement and the rows shown are those from before the failed sort.
        EXPECT_EQ(d.query().dataset().sql(), statement);
        EXPECT_EQ(columnTexts(d, QStringLiteral("CODIGO")),
                  (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
    });
    EXPECT_TRUE(lookup.Open().isNull());
    // The failure is shown as the dialog text "Erro no filtro!", not through the error handler.
    EXPECT_EQ(scripted.dialogs.texts(), QStringList{QStringLiteral("Erro no filtro!")});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT razao_social FROM cliente_teste WHERE codigo = 0")).toString(),
              QStringLiteral("Novo Cliente"));
    db.rollback();
}

// ---------------------------------------------------------------------------
// Multiple selection
// ---------------------------------------------------------------------------

TEST_F(LookupDialogsTest, MultipleSelectionReturnsTheMarkedValues)
{
    TF_PesquisaMultiplaSelecao lookup(db, scripted.dialogs);
    QAbstractItemModelTester tester(&lookup.model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    const auto ints = [](const QVariantList& values) {
        QList<int> out;
        for (const QVariant& v : values)
            out << v.toInt();
        return out;
    };

    // Marks by hand, then the three buttons.
    QList<int> afterAll, afterInvert, afterNone;
    whenShown<TF_PesquisaMultiplaSelecao>([&](TF_PesquisaMultiplaSelecao& d) {
        // The first column holds the check boxes and has no caption.
        EXPECT_EQ(headers(d).first(), QString()); // the check column
        EXPECT_FALSE(comboTexts(d.fieldChoice()).contains(QStringLiteral("ROWID")));
        // Rows follow the codes in order, so rows 1 and 4 are clients 2 and 5. Row 3 is marked and
        // unmarked again.
        clickCheck(d, 1);
        clickCheck(d, 3);
        clickCheck(d, 3); // unmarked again
        clickCheck(d, 4);
        EXPECT_EQ(ints(d.query().markedValues()), (QList<int>{2, 5}));
        // Inverting turns the marks on clients 2 and 5 into marks on the other eight.
        click(buttonOf(d, "B_InverterSelecao"));
        afterInvert = ints(d.query().markedValues());
        click(buttonOf(d, "B_SelecionarTodos"));
        afterAll = ints(d.query().markedValues());
        click(buttonOf(d, "B_DesmarcarTodos"));
        afterNone = ints(d.query().markedValues());
        // Clicked as client 10 and then client 1, they come back as 1, 10, in the grid's order.
        clickCheck(d, 9);
        clickCheck(d, 0);
        click(buttonOf(d, "B_OK"));
    });
    EXPECT_EQ(ints(lookup.Open(kClientesSql, QStringLiteral("codigo"), QStringLiteral("codigo"))), (QList<int>{1, 10}));
    EXPECT_EQ(afterInvert, (QList<int>{1, 3, 4, 6, 7, 8, 9, 10}));
    EXPECT_EQ(afterAll, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(afterNone.isEmpty());

    // Marks stay on the rows that a search and a sort still show.
    whenShown<TF_PesquisaMultiplaSelecao>([&](TF_PesquisaMultiplaSelecao& d) {
        click(buttonOf(d, "B_SelecionarTodos"));
        d.fieldChoice()->setCurrentIndex(d.fieldChoice()->findText(QStringLiteral("CIDADE")));
        // Only 1, 3 and 10 stay shown. After the name sort, client 10 is first and gets unmarked.
        type(d, QStringLiteral("goi"));
        click(d.searchButton());
        clickTitle(d, QStringLiteral("RAZAO_SOCIAL"));
        clickCheck(d, 0); // Empório Sabor do Campo, now first
        QTest::keyClick(d.grid(), Qt::Key_Return);
    });
    // Only the marked rows the search still shows are returned. The marks on hidden clients are
    // not.
    EXPECT_EQ(ints(lookup.Open(kClientesSql, QStringLiteral("codigo"), QStringLiteral("codigo"))), (QList<int>{1, 3}));

    // A search that finds one row chooses it, marked or not.
    whenShown<TF_PesquisaMultiplaSelecao>([&](TF_PesquisaMultiplaSelecao& d) {
        // Only Mercearia Dona Benta matches, so the dialog closes with client 9 although it was
        // never marked.
        type(d, QStringLiteral("mercearia"));
        click(d.searchButton());
    });
    EXPECT_EQ(ints(lookup.Open(kClientesSql, QStringLiteral("codigo"), QStringLiteral("codigo"), 1, 2)), QList<int>{9});

    // Cancelled: nothing, whatever was marked.
    whenShown<TF_PesquisaMultiplaSelecao>([&](TF_PesquisaMultiplaSelecao& d) {
        click(buttonOf(d, "B_SelecionarTodos"));
        click(buttonOf(d, "B_Cancela"));
    });
    // A cancel returns an empty list, even with every row marked.
    EXPECT_TRUE(lookup.Open(kClientesSql, QStringLiteral("codigo")).isEmpty());
    EXPECT_TRUE(errorsSeen.isEmpty()) << errorsSeen.join('\n').toStdString();
}

// ---------------------------------------------------------------------------
// How it looks
// ---------------------------------------------------------------------------

// With EXPEDICAO_SCREENSHOTS set to a folder, leaves a picture of the
// product lookup there, to look at.
TEST_F(LookupDialogsTest, ProductLookupPicture)
{
    const QString folder = qEnvironmentVariable("EXPEDICAO_SCREENSHOTS");
    // Without the folder the test is skipped, not failed.
    if (folder.isEmpty())
        GTEST_SKIP() << "EXPEDICAO_SCREENSHOTS not set";
    // A temporary product table, so the picture shows realistic rows.
    db.exec(QStringLiteral("CREATE TEMP TABLE produto_teste AS SELECT * FROM (VALUES"
                           " (1001, 'PICANHA BOVINA RESFRIADA', 'CX', 18.500, 'Cortes nobres'),"
                           " (1002, 'ALCATRA COMPLETA RESFRIADA', 'CX', 22.000, 'Cortes nobres'),"
                           " (1003, 'CONTRAFILÉ COM NOIX', 'CX', 20.000, 'Cortes nobres'),"
                           " (1004, 'FRALDINHA RESFRIADA', 'CX', 15.750, 'Cortes de churrasco'),"
                           " (1005, 'COSTELA JANELA', 'PC', 12.300, 'Costelas'),"
                           " (1006, 'ACÉM SEM OSSO CONGELADO', 'CX', 25.000, 'Dianteiro'),"
                           " (1007, 'MÚSCULO DIANTEIRO', 'CX', 24.000, 'Dianteiro'),"
                           " (1008, 'CUPIM TIPO A', 'CX', 16.200, 'Cortes de churrasco'),"
                           " (1009, 'MAMINHA DA ALCATRA', 'CX', 14.800, 'Cortes nobres'),"
                           " (1010, 'FÍGADO BOVINO CONGELADO', 'CX', 20.000, 'Miúdos'),"
                           " (1011, 'TRASEIRO ESPECIAL COM OSSO (QUARTO)', 'KG', 0.000, 'Carcaça'),"
                           " (1012, 'DIANTEIRO COM OSSO (QUARTO)', 'KG', 0.000, 'Carcaça'))"
                           " AS p(codigo_produto, descricao, unidade, peso_padrao, grupo)"));
    TF_PesquisaGlobal5 lookup(db, scripted.dialogs);
    QString saved;
    whenShown<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& d) {
        type(d, QStringLiteral("co"));
        click(d.searchButton());
        d.grid()->setCurrentIndex(d.grid()->model()->index(2, 1));
        // Lets the selection and the new rows paint before the grab.
        QApplication::processEvents();
        saved = QDir(folder).filePath(QStringLiteral("TF_PesquisaGlobal5.png"));
        EXPECT_TRUE(d.grab().save(saved));
    });
    // The names are given in lower case while the aliases are capitalised and accented.
    lookup.Open(
        QStringLiteral("SELECT codigo_produto AS \"Código\", descricao AS \"Descrição\", unidade AS \"Unidade\","
                       " peso_padrao AS \"Peso Padrão\", grupo AS \"Grupo\" FROM produto_teste"),
        QStringLiteral("código"), QStringLiteral("descrição"), lookup::TextCase::Upper, 3, 2);
    // Prints where the picture was saved, so it can be found after the run.
    std::printf("picture: %s\n", qPrintable(saved));
}

} // namespace
