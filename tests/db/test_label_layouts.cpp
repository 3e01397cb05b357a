// The two layout engines against the database: the formatting select of the
// record-and-field layouts (widths, masks, literals, records, several rows,
// bad layouts) and the template layouts with their placeholders and
// resolutions.

#include "Errors.h"
#include "EtiquetaZPL.h"
#include "FormatacaoLayout.h"
#include "IniFile.h"
#include "LabelNotices.h"
#include "LabelSender.h"
#include "LoopbackPrinter.h"
#include "SessionFixture.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

namespace {

// A field as a test writes it: literal unless `coluna` is set.
CampoLayout literal(int registro, int ordem, const QString& texto, QVariant tamanho)
{
    // Every field built here is type "L" with its text in `conteudo`. `valor` starts from this and
    // changes only the type and mask, so both kinds of field share the record, order and width
    // handling.
    CampoLayout c;
    c.ordemRegistro = registro;
    c.ordem = ordem;
    c.tipo = QStringLiteral("L");
    c.conteudo = texto;
    c.tamanho = tamanho;
    return c;
}

CampoLayout valor(int registro, int ordem, const QString& coluna, QVariant tamanho, const QString& formato = {})
{
    // A value field stores its column name in `conteudo`, the same slot a literal uses for its
    // text. An empty `formato` leaves the column unmasked, as the text-column cases show.
    CampoLayout c = literal(registro, ordem, coluna, tamanho);
    c.tipo = QStringLiteral("V");
    c.formato = formato;
    return c;
}

// The data query of these tests: one row of each kind of column.
const QString kDados =
    QStringLiteral("SELECT CAST(:PESO AS numeric) AS peso, CAST(:DATA AS date) AS data_producao,\n"
                   "       CAST(:ENTRADA AS timestamp) AS entrada, CAST(:TEXTO AS text) AS texto,\n"
                   "       CAST(:QUANTIDADE AS integer) AS quantidade, true AS ativo, CAST(NULL AS text) AS nada");

// These bind the named placeholders of kDados, and the expected strings below derive from them.
// For example, PESO 1234.5 with mask "999G990D000" gives "1.234,500", and with "9999990.00" gives
// "1234.50".
const SqlParams kValores{{"PESO", 1234.5},
                         {"DATA", QDate(2024, 3, 5)},
                         {"ENTRADA", QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))},
                         {"TEXTO", QStringLiteral("CONTRAFILÉ")},
                         {"QUANTIDADE", 3}};

// Runs formatarLayout on the session's connection, with the empty fourth argument and
// SemCampos::Nulo fixed for every test of this fixture.
class LayoutEngine : public SessionTest {
protected:
    QStringList linhas(const QList<CampoLayout>& campos, const QString& dados = kDados,
                       const SqlParams& params = kValores)
    {
        // Only the produced lines are kept. Each record of each data row contributes one entry.
        return formatarLayout(db, campos, dados, params, {}, FormatacaoLayout::SemCampos::Nulo).linhas;
    }
    // Expects the layout to throw FormatacaoFalhou. It returns the exception's phase and writes
    // its message through `texto`, so `texto` must point to a string.
    FormatacaoFalhou::Fase falha(const QList<CampoLayout>& campos, QString* texto, const QString& dados = kDados)
    {
        try {
            linhas(campos, dados);
        } catch (const FormatacaoFalhou& e) {
            *texto = e.message();
            return e.fase();
        }
        // Reaching this line means nothing was thrown, so the test is marked failed. Campos is
        // returned only so the caller still has a value to compare.
        ADD_FAILURE() << "the layout was accepted";
        return FormatacaoFalhou::Fase::Campos;
    }
};

TEST_F(LayoutEngine, FormatsEachKindOfField)
{
    // Each case is formatted against the single row of kDados and must give exactly one line. In
    // the first case, "AB" padded to 3, "CDE" to 5 and "F" to 2 give "AB CDE  F " before the
    // trailing blank is trimmed. The "no width" case in the failure test below shows that a null
    // width appears as empty quotes in its message.
    struct Case {
        const char* what;
        QList<CampoLayout> campos;
        QString expected;
    } cases[] = {
        {"three literals padded to their widths, the line's end trimmed",
         {literal(1, 1, "AB", 3), literal(1, 2, "CDE", 5), literal(1, 3, "F", 2)},
         QStringLiteral("AB CDE  F")},
        {"a literal longer than its width is cut", {literal(1, 1, "^FO10,10^FDX", 6)}, QStringLiteral("^FO10,")},
        {"quotes and statement text in a literal stay text",
         {literal(1, 1, "O'Brien \"x\"'); DELETE FROM zarlo_ven.layout_exp; --", 60)},
         QStringLiteral("O'Brien \"x\"'); DELETE FROM zarlo_ven.layout_exp; --")},
        {"an empty literal is no text at all, not blanks",
         {literal(1, 1, "A", 2), literal(1, 2, "", 3), literal(1, 3, "B", 1)},
         QStringLiteral("A B")},
        {"a width of zero drops the field", {literal(1, 1, "A", 0), literal(1, 2, "B", 1)}, QStringLiteral("B")},
        {"a date in the field's mask", {valor(1, 1, "DATA_PRODUCAO", 10, "DD/MM/YYYY")}, QStringLiteral("05/03/2024")},
        {"a date and time", {valor(1, 1, "entrada", 16, "DD/MM/YYYY HH24:MI")}, QStringLiteral("05/03/2024 14:07")},
        {"D and G are the decimal comma and the group point",
         {valor(1, 1, "peso", 12, "999G990D000")},
         QStringLiteral("1.234,500")},
        {"\".\" and \",\" stand for themselves", {valor(1, 1, "peso", 12, "9999990.00")}, QStringLiteral("1234.50")},
        {"an integer column", {valor(1, 1, "QUANTIDADE", 3, "FM000")}, QStringLiteral("003")},
        {"a text column cut to its width", {valor(1, 1, "texto", 6)}, QStringLiteral("CONTRA")},
        {"a null column is no text",
         {literal(1, 1, "[", 1), valor(1, 2, "nada", 4), literal(1, 3, "]", 1)},
         QStringLiteral("[]")},
        {"a column of another type is left out",
         {literal(1, 1, "A", 1), valor(1, 2, "ativo", 5), literal(1, 3, "B", 1)},
         QStringLiteral("AB")},
        {"the column's name in any case", {valor(1, 1, "Texto", 10)}, QStringLiteral("CONTRAFILÉ")},
    };
    // One loop covers every case, so a single failing case names itself through the trace instead
    // of stopping the others.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole list is compared, so an extra line for the row would fail just as a wrong text
        // would.
        EXPECT_EQ(linhas(c.campos), QStringList{c.expected});
    }
    // Nothing written in a literal ran.
    EXPECT_GT(db.scalar(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'zarlo_ven'")).toInt(), 0);
}

TEST_F(LayoutEngine, OneLinePerRecordAndRowWithoutRepeatingALine)
{
    // Record 1 is "^XA^FD" followed by the first 3 characters of texto, and record 2 is "^XZ"
    // alone.
    const QList<CampoLayout> campos{literal(1, 1, "^XA^FD", 6), valor(1, 2, "texto", 3), literal(2, 1, "^XZ", 3)};
    // A second row is appended so the order shows: rows outer, records inner. CONTRAFILÉ cut to 3
    // gives "CON" and SEGUNDA gives "SEG", each followed by its own "^XZ" line.
    const QString duasLinhas = kDados + QStringLiteral(" UNION ALL SELECT 2, NULL, NULL, 'SEGUNDA', 1, false, NULL");
    EXPECT_EQ(linhas(campos, duasLinhas), (QStringList{QStringLiteral("^XA^FDCON"), QStringLiteral("^XZ"),
                                                       QStringLiteral("^XA^FDSEG"), QStringLiteral("^XZ")}));
    // A layout without fields still gives a line per data row.
    EXPECT_EQ(linhas({}, duasLinhas), (QStringList{QString(), QString()}));
}

TEST_F(LayoutEngine, RecordsComeInTheirOrderWhateverTheOrderOfTheRows)
{
    // Records and fields are inserted in reverse order and with ids out of sequence, so the
    // expected lines match only if the fields come back sorted by record order and then field
    // order. Record 1 is "^XA" (width 3) plus texto at width 4, giving "^XACONT". Record 2 is "^X"
    // (width 2) plus "ZZZ" (width 3), giving "^XZZZ".
    testdb::adminExec(QStringLiteral(
        "INSERT INTO zarlo_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout) VALUES (901, 'ORDEM', 1, 0);"
        "INSERT INTO zarlo_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem) VALUES"
        "  (90102, 901, 2), (90101, 901, 1);"
        "INSERT INTO zarlo_ven.layout_exp_campo"
        "  (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo) VALUES"
        "  (9010202, 90102, 2, 'L', NULL, 3, 'ZZZ'), (9010201, 90102, 1, 'L', NULL, 2, '^X'),"
        "  (9010102, 90101, 2, 'V', NULL, 4, 'texto'), (9010101, 90101, 1, 'L', NULL, 3, '^XA')"));
    const QList<CampoLayout> campos = camposLayout(db, 901);
    // The count is asserted first so a failed load stops here instead of giving a misleading line
    // comparison.
    ASSERT_EQ(campos.size(), 4);
    EXPECT_EQ(linhas(campos), (QStringList{QStringLiteral("^XACONT"), QStringLiteral("^XZZZ")}));
}

TEST_F(LayoutEngine, ABadLayoutSaysWhatIsWrongWithoutTheDatabasesText)
{
    // Each case gives the phase and the full message expected. The messages name the field and
    // record numbers the layout wrote, not positions in the list, as the "Campo 4" case with a
    // single field shows.
    struct Case {
        const char* what;
        QList<CampoLayout> campos;
        QString dados;
        FormatacaoFalhou::Fase fase;
        QString texto;
    } cases[] = {
        {"a column the data query lacks",
         {valor(3, 2, "PESO_TOTAL", 5)},
         kDados,
         FormatacaoFalhou::Fase::Campos,
         QStringLiteral("Campo 2 do registro 3: a coluna \"PESO_TOTAL\" não existe na consulta de dados da etiqueta.")},
        {"no width",
         {literal(1, 1, "A", QVariant())},
         kDados,
         FormatacaoFalhou::Fase::Campos,
         QStringLiteral("Campo 1 do registro 1: o tamanho \"\" não é um número inteiro maior ou igual a zero.")},
        {"a negative width",
         {literal(1, 4, "A", -2)},
         kDados,
         FormatacaoFalhou::Fase::Campos,
         QStringLiteral("Campo 4 do registro 1: o tamanho \"-2\" não é um número inteiro maior ou igual a zero.")},
        {"a mask mixing its separators",
         {valor(1, 1, "peso", 9, "9G999.00")},
         kDados,
         FormatacaoFalhou::Fase::Campos,
         QStringLiteral("Campo 1 do registro 1: o formato \"9G999.00\" mistura D e G com \".\" e \",\".")},
        {"a parameter nobody gives",
         {literal(1, 1, "A", 1)},
         QStringLiteral("SELECT :NINGUEM AS x"),
         FormatacaoFalhou::Fase::Dados,
         QStringLiteral("Parâmetro :NINGUEM não informado.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString texto;
        // The phase and the text are checked separately, so a right message raised in the wrong
        // phase still fails.
        EXPECT_EQ(falha(c.campos, &texto, c.dados), c.fase);
        EXPECT_EQ(texto, c.texto);
    }
}

TEST_F(LayoutEngine, TheStoredQueryRunsAsOneStatementAndAFailureLeavesTheTransactionUsable)
{
    // Layout 902 is written through adminExec before the transaction. If the second statement of
    // the stored query below ever ran, this row would disappear.
    testdb::adminExec(QStringLiteral(
        "INSERT INTO zarlo_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout) VALUES (902, 'FICA', 1, 0)"));
    // The temp table is created before `begin`, so only the insert below belongs to the
    // transaction under test.
    db.exec(QStringLiteral("CREATE TEMP TABLE unidade (peso numeric)"));
    db.begin();
    db.exec(QStringLiteral("INSERT INTO unidade VALUES (95.25)"));
    QString texto;
    // A query of two statements is refused in the Dados phase.
    EXPECT_EQ(falha({literal(1, 1, "A", 1)}, &texto, QStringLiteral("SELECT 1 AS a; DELETE FROM zarlo_ven.layout_exp")),
              FormatacaoFalhou::Fase::Dados);
    // The mask "9.9.9" passes the field checks but is refused in the Formatacao phase, so the
    // second failure comes from inside the database after the first one.
    EXPECT_EQ(falha({valor(1, 1, "peso", 5, "9.9.9")}, &texto), FormatacaoFalhou::Fase::Formatacao);
    // The unit's own work is still there and can be committed.
    db.commit();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT sum(peso) FROM unidade")).toDouble(), 95.25);
    // Row 902 still holding "FICA" shows the DELETE after the semicolon never ran.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT descricao FROM zarlo_ven.layout_exp WHERE id_layout_exp = 902")),
              QVariant(QStringLiteral("FICA")));
}

// ---------------------------------------------------------------------------
// Template layouts
// ---------------------------------------------------------------------------

class TemplateLayout : public SessionTest {
protected:
    // These rows are loaded once for the suite. Layout 950's query yields one row per copy through
    // generate_series over :COPIAS. Its 600 dpi template is only blanks. Layout 951's SQL is only
    // blanks, and 952 has novo_layout 0. The scale parameter maps the workstation "ESTACAO-ZPL" to
    // resolution "2".
    static void SetUpTestSuite()
    {
        loadOnce("template layouts",
                 QStringLiteral(
                     "INSERT INTO zarlo_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'FRIGORÍFICO TESTE');"
                     "INSERT INTO zarlo_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql,"
                     "  layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi) VALUES"
                     " (950, 'CLIENTE', 1, 1,"
                     "  'SELECT CAST(:PESO AS numeric) AS \"PESO\", CAST(:NOME AS text) AS nome,"
                     "          CAST(:HEXA AS text) AS \"HEXA\", DATE ''2024-03-05'' AS \"DATA\""
                     "     FROM generate_series(1, CAST(:COPIAS AS integer))',"
                     "  '^XA^FD<<PESO>> kg / <<peso>> / <<NOME>> / <<UNICODE HEXA>> / <<DATA>>^FS^XZ',"
                     "  '^XA^FD300 <<nome>>^FS^XZ', '   '),"
                     " (951, 'SEM SQL', 1, 1, '  ', '^XA^XZ', NULL, NULL),"
                     " (952, 'RECORD', 1, 0, 'SELECT 1', '^XA^XZ', NULL, NULL);"
                     "INSERT INTO zarlo_pcp.parametro_balanca (id_parametro_balanca, estacao, codigo_empresa,"
                     "  resolucao_impressora_zebra) VALUES (950, 'ESTACAO-ZPL', 1, '2')"));
    }
    void SetUp() override
    {
        SessionTest::SetUp();
        // Company 1 is the one the loaded company and scale rows belong to.
        services.setCompany(1);
    }

    LoopbackPrinter printer;
    LabelNotices notices{ui.dialogs};
    PrinterTransport transport{ui.printing, 5000};
    // The INI maps the port name ZEBRA to the loopback printer's target, so every label sent to
    // "ZEBRA" is recorded in `printer.jobs()`.
    LabelSender sender{PrinterPorts::fromIni(
                           IniFile::parse(QStringLiteral("[PORTAS]\nZEBRA=") + QString::fromLatin1(printer.target()))),
                       transport, notices};

    // The weight parameter is named "peso" in lowercase while the query uses :PESO, yet the first
    // test still finds 12,5 in the label. COPIAS is given as a string typed as int, and it sets
    // how many rows, and so how many labels, the query returns.
    TParametrosEtiquetaList lista(int copias = 1) const
    {
        TParametrosEtiquetaList l;
        l.Add({QStringLiteral("peso"), 12.5, QMetaType::fromType<double>()});
        l.Add({QStringLiteral("NOME"), QStringLiteral("AÇOUGUE"), QMetaType::fromType<QString>()});
        l.Add({QStringLiteral("HEXA"), QStringLiteral("e700e300"), QMetaType::fromType<QString>()});
        l.Add({QStringLiteral("COPIAS"), QString::number(copias), QMetaType::fromType<int>()});
        return l;
    }
    // Returns the AppError's message, or "(sem erro)" when nothing was thrown, so an absent error
    // shows up as a text mismatch. Exceptions of any other type are not caught here.
    QString erro(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const AppError& e) {
            return e.message();
        }
        return QStringLiteral("(sem erro)");
    }
};

TEST_F(TemplateLayout, ReplacesThePlaceholdersOfEachRowAndSendsOneLabelPerRow)
{
    // Resolution "1" selects `layout_etiqueta`, and two copies make the query return two rows.
    ASSERT_TRUE(lista(2).imprimirLayout(session, sender, QStringLiteral("ZEBRA"), {}, QStringLiteral("1"), 950));
    // The numeric column prints with a decimal comma, the date column prints as day/month/year,
    // and each label ends with CR LF. Both <<PESO>> and <<peso>> are replaced by the same value.
    const QByteArray label = QStringLiteral("^XA^FD12,5 kg / 12,5 / AÇOUGUE / çã / 05/03/2024^FS^XZ\r\n").toUtf8();
    EXPECT_EQ(printer.jobs(), (QList<QByteArray>{label, label}));
    // Printing stamps `data_utilizacao` with the database's current date.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT data_utilizacao FROM zarlo_ven.layout_exp WHERE id_layout_exp = 950"))
                  .toDate(),
              db.scalar(QStringLiteral("SELECT current_date")).toDate());
}

TEST_F(TemplateLayout, APlaceholderWrittenOnlyInAnotherCaseIsNotReplaced)
{
    // The 300 dpi template writes the column NOME only as <<nome>>.
    ASSERT_TRUE(lista().imprimirLayout(session, sender, QStringLiteral("ZEBRA"), {}, QStringLiteral("2"), 950));
    // The placeholder is sent exactly as written, and the label still goes out.
    EXPECT_EQ(printer.jobs(), QList<QByteArray>{"^XA^FD300 <<nome>>^FS^XZ\r\n"});
}

TEST_F(TemplateLayout, TheWorkstationsResolutionAndAResolutionOutsideTheThree)
{
    // The name is given in lowercase, yet it still selects the "ESTACAO-ZPL" row's resolution "2",
    // as the 300 dpi template in the job below shows.
    ui.workstation.setComputerName(QStringLiteral("estacao-zpl"));
    // An empty resolution makes the call look it up for the workstation.
    ASSERT_TRUE(lista().imprimirLayout(session, sender, QStringLiteral("ZEBRA"), {}, {}, 950));
    EXPECT_EQ(printer.jobs(), QList<QByteArray>{"^XA^FD300 <<nome>>^FS^XZ\r\n"});
    ui.workstation.setComputerName(QStringLiteral("outra"));
    // A workstation without a scale row gets resolution "1".
    EXPECT_EQ(resolucaoImpressora(session), QStringLiteral("1"));

    ASSERT_TRUE(lista().imprimirLayout(session, sender, QStringLiteral("ZEBRA"), {}, QStringLiteral("4"), 950));
    // The connection count is still 1 after both calls, so resolution "4" sends nothing even
    // though the call returns true.
    EXPECT_EQ(printer.connections(), 1);
}

TEST_F(TemplateLayout, EachFailureHasItsMessage)
{
    const QString porta = QStringLiteral("ZEBRA");
    struct Case {
        const char* what;
        std::function<void()> run;
        QString message;
    } cases[] = {
        {"no such template layout",
         [&] { lista().imprimirLayout(session, sender, porta, {}, QStringLiteral("1"), 952); },
         QStringLiteral("Layout Etiqueta (952) não localizado. Por favor verifique.")},
        {"no SQL", [&] { lista().imprimirLayout(session, sender, porta, {}, QStringLiteral("1"), 951); },
         QStringLiteral("O campo Comando SQL do Layout Etiqueta (951) está vazio. Por favor verifique.")},
        {"a blank template", [&] { lista().imprimirLayout(session, sender, porta, {}, QStringLiteral("3"), 950); },
         QStringLiteral("O campo Código ZPL 600 dpi do Layout Etiqueta (950) está vazio. Por favor verifique.")},
        {"a parameter the routine does not give",
         [&] {
             // A query passed in directly replaces the stored one. Its :CODIGO_CLIENTE has no
             // matching entry in the list, which is refused before anything runs.
             lista().imprimirLayout(session, sender, porta, QStringLiteral("SELECT :CODIGO_CLIENTE AS x"),
                                    QStringLiteral("1"), 950);
         },
         QStringLiteral("Parâmetro (CODIGO_CLIENTE) informado no SQL do Layout de Etiqueta (950) não previsto na "
                        "Rotina de Impressão")},
        {"a value that is not of its type",
         [&] {
             // The list is copied entry by entry, with only COPIAS replaced by the text "duas"
             // while still declared as int.
             TParametrosEtiquetaList l = lista();
             TParametrosEtiquetaList errada;
             for (int i = 0; i < l.Count(); ++i)
                 errada.Add(l.Get(i).nome == QLatin1String("COPIAS")
                                ? TParametrosEtiqueta{QStringLiteral("COPIAS"), QStringLiteral("duas"),
                                                      QMetaType::fromType<int>()}
                                : l.Get(i));
             errada.imprimirLayout(session, sender, porta, {}, QStringLiteral("1"), 950);
         },
         QStringLiteral("Atenção Problemas no parâmetro COPIAS com valor duas e tipo de dados %1").arg(QMetaType::Int)},
        {"a port outside the map",
         [&] { lista().imprimirLayout(session, sender, QStringLiteral("LPT1"), {}, QStringLiteral("1"), 950); },
         QStringLiteral("Problemas ao abrir conexão com a porta LPT1 da impressora !")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(erro(c.run), c.message);
    }
    // No failing case reached the printer, including the one with port LPT1, which the INI does
    // not map.
    EXPECT_EQ(printer.connections(), 0);
}

TEST_F(TemplateLayout, TheLayoutQueryIsOneStatement)
{
    // A two-statement query throws DatabaseError before any label is printed.
    EXPECT_THROW(lista().imprimirLayout(session, sender, QStringLiteral("ZEBRA"),
                                        QStringLiteral("SELECT 1 AS \"PESO\"; DELETE FROM zarlo_ven.layout_exp"),
                                        QStringLiteral("1"), 950),
                 DatabaseError);
    // At least the three layouts loaded for the suite remain, so the DELETE did not run.
    EXPECT_GE(db.scalar(QStringLiteral("SELECT count(*) FROM zarlo_ven.layout_exp")).toInt(), 3);
}

TEST_F(TemplateLayout, WithTheParametersOfAQuery)
{
    // This route takes typed SqlParams directly instead of a TParametrosEtiquetaList, and the
    // names here match the query's placeholders exactly.
    const SqlParams params{
        {"PESO", 7.25}, {"NOME", QStringLiteral("X")}, {"HEXA", QStringLiteral("4100")}, {"COPIAS", 1}};
    ui.workstation.setComputerName(QStringLiteral("outra")); // 203 dpi
    ASSERT_TRUE(imprimirLayoutComParametros(session, sender, params, QStringLiteral("ZEBRA"), {}, 950));
    // With PESO 7.25 and resolution 1, both weight placeholders become "7,25" and a single copy
    // gives a single job.
    EXPECT_EQ(printer.jobs(),
              QList<QByteArray>{QStringLiteral("^XA^FD7,25 kg / 7,25 / X / A / 05/03/2024^FS^XZ\r\n").toUtf8()});
}

} // namespace
