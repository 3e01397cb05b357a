/*
 * Sets up the closing tests of the manifest list: a database with registers and resettable rows,
 * helpers that read results back, a second connection that can hold a row lock, and dialogs that
 * answer from fields. Each ClosingTest starts from kClosingRows, replayed in SetUp after the base
 * set-up, which also empties the log and refusal tables of the ERP stubs. A test that reaches the
 * ERP first calls configurarProtheus, since SetUp does not. A Telas must stay alive, in place,
 * while the ClosingScreens it returned can still be called, because every callback reaches back
 * into it.
 */
#pragma once

// A plant ready for the closing actions of the manifest list: manifests to
// close, closed ones to reverse, trucks and their weighings, carriers, CT-e
// orders, the shipping webhook played by a loopback HTTP server and the
// Protheus ERP played by stub procedures. Every test starts from the same
// rows (the fixture puts them back in SetUp).

#include "ClosingScreens.h"
#include "Database.h"
#include "Errors.h"
#include "IntegrationFixture.h"
#include "ManifestList.h"
#include "TestDatabase.h"

#include <QSqlQuery>

// Registers the fixture never changes.
inline const char* const kClosingRegisters = R"SQL(
INSERT INTO zarlo_fis.pais (codigo_pais) VALUES (55);
INSERT INTO zarlo_fis.empresa (codigo_empresa, razao_social, cgc, codigo_pais) VALUES
    (1, 'Frigorífico Vale', '11.111.111/0001-11', 55), (2, 'Filial Sul', '22.222.222/0001-22', 55);
INSERT INTO zarlo.config_zarlo (forma_faturamento, utiliza_validacao_carga_exped, versao_controle_estoque,
                                codigo_funcao_motorista, codigo_pais_empresa)
     VALUES ('R', 1, 1, 31, '1058');
INSERT INTO zarlo.auto_texto (id_auto_texto, assunto, mensagem) VALUES
    (1, 'Carga acima da capacidade',
     'Placa <placa_veiculo>, tara <TARA_VEICULO>, capacidade <Capacidade_Carga_Veiculo>, carregado <PESO_ROMANEIO>, '
     'restante <DIFERENCA_PESO_ROMANEIO>. Motivo: <MOTIVO_LIBERACAO> (<PLACA_VEICULO>)');
INSERT INTO zarlo.processo_notificacao (id_processo_notificacao, remetente_default) VALUES (5, 'expedicao@vale.com.br');
INSERT INTO zarlo_ven.entidade (id_entidade, ativa, nome, tipo) VALUES
    (101, 1, 'Teste', 'F'), (102, 1, 'Supervisor', 'F'), (201, 1, 'José Motorista', 'F'),
    (202, 0, 'Antônio Inativo', 'F'), (203, 1, 'Luiz Entregador', 'F'),
    (1001, 1, 'Mercado Bom Preço', 'J'), (1002, 1, 'Importadora Lisboa', 'E'),
    (2001, 1, 'Rodofrio', 'J'), (2002, 0, 'Transportes Parados', 'J'), (2003, 1, 'Frota Própria', 'J');
INSERT INTO zarlo_ven.entidade_email (id_entidade, email) VALUES (102, 'supervisor@vale.com.br');
INSERT INTO zarlo_rh.funcionario (username, codigo_funcionario, nome, id_entidade, codigo_funcao,
    permite_encerrar_romaneio_exp, permite_estorno_fech_expedicao, alterar_nota_saida, permite_liberar_carga_exp,
    permite_inf_qtde_ganchos_roman, permite_inf_qtde_pallet_roman) VALUES
    ('TESTE', 101, 'Teste', 101, 20, 1, 1, 1, 0, 1, 0),
    ('  SUPERVISOR  ', 102, 'Supervisor', 102, 21, 1, 1, 1, 1, 1, 1),
    ('SUPERVISOR2', 103, 'Outro Supervisor', NULL, 21, 1, 1, 1, 0, 0, 0),
    (NULL, 201, 'José Motorista', 201, 31, 0, 0, 0, 0, 0, 0),
    (NULL, 202, 'Antônio Inativo', 202, 31, 0, 0, 0, 0, 0, 0),
    (NULL, 203, 'Luiz Entregador', 203, 32, 0, 0, 0, 0, 0, 0);
INSERT INTO zarlo_fin.cliente (codigo_cliente, cgc, razao_social, nome_fantazia, id_entidade) VALUES
    (1001, '33.333.333/0001-33', 'Mercado Bom Preço Ltda', 'BOM PREÇO', 1001),
    (1002, '44.444.444/0001-44', 'Importadora Lisboa', 'LISBOA', 1002);
INSERT INTO zarlo_fin.representante (codigo_representante, nome_fantasia, razao_social) VALUES
    (1, 'ZECA', 'Zeca Representações Ltda'), (2, 'ANA', NULL);
INSERT INTO zarlo_fin.regiao_venda (sequencial_regiao_venda, nome) VALUES (11, 'CAPITAL'), (12, 'INTERIOR');
INSERT INTO zarlo_ven.setor_entrega (id_setor_entrega, codigo_setor_entrega, descricao_setor_entrega) VALUES
    (21, 'CAP', 'CAPITAL E REGIÃO'), (22, 'INT', 'INTERIOR');
INSERT INTO zarlo_ven.transportadora (sequencial_transportadora, razao_social, gerar_conhecimento_transporte,
                                      id_entidade, cgc) VALUES
    (31, 'Rodofrio Transportes', 1, 2001, '55.555.555/0001-55'),
    (32, 'Transportes Parados', 0, 2002, '66.666.666/0001-66'),
    (33, 'Frota Própria do Vale', 1, 2003, '11111111000111');
INSERT INTO zarlo_ven.parametro_exportacao (codigo_empresa, mascara_numero_container) VALUES (1, '>LLLL 000000-0;1;_');
INSERT INTO zarlo_fis.modalidade_frete_nfe (codigo_modalidade_frete, descricao) VALUES
    (0, 'Por conta do Remetente'), (1, 'Por conta do Destinatário'), (2, 'Por conta de Terceiros'),
    (3, 'Próprio por conta do Remetente'), (4, 'Próprio por conta do Destinatário'), (9, 'Sem Ocorrência de Transporte');
INSERT INTO zarlo_mat.estado (uf, nome) VALUES ('PR', 'Paraná'), ('SP', 'São Paulo'), ('.', 'Exterior');
INSERT INTO zarlo_fro.equipamento (codigo_equipamento, descricao, numero_placa, uf, situacao, condicao,
                                   capacidade_carga) VALUES
    (301, 'CARRETA BAÚ FRIGORÍFICO', 'ABC-1D23', 'SP', 'A', 'P', 20000.000),
    (302, 'TRUCK DESATIVADO', 'DEF 4G56', 'PR', 'I', 'T', 9000.000),
    (303, 'TOCO SEM MOTORISTA', 'GHI 7J89', 'PR', 'A', 'T', 8000.000);
INSERT INTO zarlo_ven.parametro_equipamento (codigo_equipamento, codigo_motorista) VALUES (301, 201);
INSERT INTO zarlo_pec.categoria_pesagem (id_categoria_pesagem, confere_faturamento) VALUES (1, 1);
INSERT INTO zarlo_ven.produto (sequencial_produto, codigo_produto, descricao, peso_bruto, tipo_classificacao) VALUES
    (1001, '1001', 'QUARTO TRASEIRO COM OSSO', 95.000, 'CCO'),
    (1002, '1002', 'PICANHA', 20.950, NULL);

-- The Protheus ERP: each procedure notes its call and refuses the keys of
-- protheus_recusa.
CREATE TABLE zarlo_mat.protheus_chamada (id serial PRIMARY KEY, recurso text, chave text, operacao text, extra text);
CREATE TABLE zarlo_mat.protheus_recusa (recurso text, chave text);
CREATE FUNCTION zarlo_mat.protheus_romaneio(p_chave text, p_operacao text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO zarlo_mat.protheus_chamada (recurso, chave, operacao) VALUES ('ROMANEIO', p_chave, p_operacao);
    IF EXISTS (SELECT 1 FROM zarlo_mat.protheus_recusa WHERE recurso = 'ROMANEIO' AND chave = p_chave) THEN
        RAISE EXCEPTION 'Protheus: romaneio % recusado', p_chave;
    END IF;
END $$;
CREATE FUNCTION zarlo_mat.protheus_reclassificacao(p_chave text, p_operacao text, p_extra text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO zarlo_mat.protheus_chamada (recurso, chave, operacao, extra)
    VALUES ('RECLASSIFICACAO', p_chave, p_operacao, p_extra);
    IF EXISTS (SELECT 1 FROM zarlo_mat.protheus_recusa WHERE recurso = 'RECLASSIFICACAO' AND chave = p_chave) THEN
        RAISE EXCEPTION 'Protheus: reclassificação % recusada', p_chave;
    END IF;
END $$;
GRANT SELECT, INSERT, DELETE ON zarlo_mat.protheus_chamada, zarlo_mat.protheus_recusa TO zarlo_user;
GRANT USAGE ON SEQUENCE zarlo_mat.protheus_chamada_id_seq TO zarlo_user;
GRANT EXECUTE ON FUNCTION zarlo_mat.protheus_romaneio(text, text),
                          zarlo_mat.protheus_reclassificacao(text, text, text) TO zarlo_user;
)SQL";

// The rows the actions change, put back before every test.
//   8001  ready to close: every order shipped, weighing 9001 (truck 301 of
//         the fleet), carrier 31; 4 bone-in units shipped without labels
//   8002  child of 8001 (same truck)
//   8003  ready to close on weighing 9002, whose truck is not in the fleet
//   8004  an order still shipping (the message names 800402)
//   8005  closed (seal L-8005), weighing 9004 weighed out, shipping record
//   8006  closed, of company 2
//   8007  closed, invoiced
//   8008, 8009  open, items left to ship
//   8010  no weighing at all
inline const char* const kClosingRows = R"SQL(
SET client_min_messages = warning;
TRUNCATE zarlo_ven.romaneio, zarlo_ven.pedido, zarlo_ven.item_pedido, zarlo_ven.item_pedido_lote,
         zarlo_ven.romaneio_log, zarlo_ven.romaneio_certificado, zarlo_ven.log_permissao_carga_exp,
         zarlo.notificacao, zarlo_pec.pesagem, zarlo_pec.pesagem_auditoria, zarlo_fis.cte_pedido,
         zarlo_ven.container, zarlo_mat.protheus_chamada, zarlo_mat.protheus_recusa CASCADE;
UPDATE zarlo_ven.parametros SET sequencial_transportadora = NULL;
DELETE FROM zarlo_ven.parametros;
INSERT INTO zarlo_ven.parametros (codigo_empresa, solicita_placa_expedicao, utiliza_selo_fiscal, utiliza_controle_csn,
    versao_xml_nfe, id_auto_texto_exped_logistica, email_dest_exped_logistica, percentual_tolerancia_carga,
    desabilitar_pesagem_balancao, permite_pesagem_mult_romaneio) VALUES
    (1, 0, 0, 1, '3.10', 1, 'logistica@vale.com.br', 2.00, 0, 0),
    (2, 0, 0, 0, NULL, NULL, NULL, 2.00, 0, 0);
INSERT INTO zarlo_pec.pesagem (id_pesagem, codigo_empresa, id_categoria_pesagem, data_criacao, placa, uf_placa, tara,
                               cancelado, peso_bruto, peso_liquido, data_tara) VALUES
    (9001, 1, 1, LOCALTIMESTAMP(0), 'ABC 1D23', 'SP', 15000.000, 0, NULL, NULL, LOCALTIMESTAMP(0)),
    (9002, 1, 1, LOCALTIMESTAMP(0), 'ZZZ 9Z99', 'PR', 9000.000, 0, NULL, NULL, LOCALTIMESTAMP(0)),
    (9003, 1, 1, LOCALTIMESTAMP(0) - INTERVAL '6 days', 'ABC 1D23', 'SP', 15000.000, 0, NULL, NULL, NULL),
    (9004, 1, 1, LOCALTIMESTAMP(0), 'ABC 1D23', 'SP', 15000.000, 0, 31000.000, 16000.000, LOCALTIMESTAMP(0)),
    (9005, 1, 1, LOCALTIMESTAMP(0), NULL, NULL, 12000.000, 0, NULL, NULL, LOCALTIMESTAMP(0)),
    (9006, 1, 1, LOCALTIMESTAMP(0), 'JKL 2M34', 'PR', 11000.000, 0, NULL, NULL, LOCALTIMESTAMP(0));
UPDATE zarlo_pec.pesagem SET data_peso_bruto = LOCALTIMESTAMP(0), peso_bruto_conferencia = 31000,
       data_conferencia_bruto = LOCALTIMESTAMP(0), usuario_conferencia_bruto = 'BALANCEIRO' WHERE id_pesagem = 9004;
INSERT INTO zarlo_fis.cte_pedido (id_cte_pedido, codigo_empresa, sequencial_transportadora, situacao, data_emissao,
                                  saldo_pedido) VALUES
    (501, 1, 31, 'P', current_date, 5), (502, 1, 31, 'F', current_date, 5), (503, 1, 31, 'C', current_date, 5),
    (504, 1, 33, 'P', current_date, 5), (505, 1, 31, 'A', current_date, 0), (506, 2, 31, 'P', current_date, 5);
INSERT INTO zarlo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, data_saida, situacao_romaneio,
    local_expedicao, expedido, placa_veiculo, uf_placa, marca_veiculo, numero_lacre, id_pesagem,
    sequencial_romaneio_mestre, sequencial_transportadora, sequencial_regiao_venda, codigo_modalidade_frete,
    quantidade_gancho) VALUES
    (8001, 1, current_date, current_date, 'A', 'L', 1, 'ABC 1D23', 'SP', 'SCANIA', NULL, 9001, NULL, 31, 11, 0, NULL),
    (8003, 1, current_date, NULL, 'A', 'L', 1, 'ZZZ 9Z99', 'PR', 'VOLVO', NULL, 9002, NULL, 31, 11, 0, NULL),
    (8004, 1, current_date, NULL, 'A', 'L', 1, NULL, NULL, NULL, NULL, NULL, NULL, 31, 12, NULL, NULL),
    (8005, 1, current_date - 1, current_date, 'F', 'L', 1, 'ABC 1D23', 'SP', 'SCANIA', 'L-8005', 9004, NULL, 31, 11,
     0, NULL),
    (8006, 2, current_date - 2, current_date - 1, 'F', 'L', 1, 'QWE 1R23', 'PR', NULL, 'L-8006', NULL, NULL, 31, 12,
     0, NULL),
    (8007, 1, current_date - 3, current_date - 2, 'F', 'L', 1, 'ABC 1D23', 'SP', NULL, 'L-8007', NULL, NULL, 31, NULL,
     0, NULL),
    (8008, 1, current_date, NULL, 'A', 'L', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 11, NULL, NULL),
    (8009, 1, current_date, NULL, 'A', 'L', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 11, NULL, NULL),
    (8010, 1, current_date, NULL, 'A', 'L', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 11, NULL, NULL);
INSERT INTO zarlo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, situacao_romaneio, local_expedicao,
    expedido, placa_veiculo, uf_placa, id_pesagem, sequencial_romaneio_mestre, sequencial_regiao_venda) VALUES
    (8002, 1, current_date, 'A', 'L', 1, 'ABC 1D23', 'SP', 9001, 8001, 11);
INSERT INTO zarlo_ven.romaneio_log (sequencial_romaneio, data_inicio, usuario_inicio) VALUES
    (8001, LOCALTIMESTAMP(0), 'TESTE'), (8005, LOCALTIMESTAMP(0), 'TESTE');
INSERT INTO zarlo_pec.pesagem_auditoria (sequencial_romaneio, situacao) VALUES (8007, 'F');
INSERT INTO zarlo_ven.pedido (sequencial_pedido, numero_pedido, sequencial_romaneio, codigo_empresa, codigo_cliente,
                              codigo_representante, situacao, expedido, data_faturamento, data_chegada) VALUES
    (800101, '11', 8001, 1, 1001, 1, 'A', 1, NULL, current_date),
    (800102, '12', 8001, 1, 1001, 2, 'A', 1, NULL, current_date),
    (800103, '13', 8001, 1, 1001, 1, 'C', 0, NULL, NULL),
    (800201, '21', 8002, 1, 1001, 1, 'A', 1, NULL, NULL),
    (800301, '31', 8003, 1, 1001, 1, 'A', 1, NULL, NULL),
    (800401, '41', 8004, 1, 1001, 1, 'A', 1, NULL, NULL),
    (800402, '42', 8004, 1, 1001, 1, 'A', 0, NULL, NULL),
    (800403, '43', 8004, 1, 1001, 1, 'A', 0, NULL, NULL),
    (800501, '51', 8005, 1, 1001, 1, 'A', 1, NULL, NULL),
    (800502, '52', 8005, 1, 1001, 1, 'C', 0, NULL, NULL),
    (800601, '61', 8006, 2, 1001, 1, 'A', 1, NULL, NULL),
    (800701, '71', 8007, 1, 1001, 1, 'F', 1, current_date, NULL),
    (800801, '81', 8008, 1, 1001, 1, 'A', 0, NULL, NULL),
    (800901, '91', 8009, 1, 1001, 1, 'A', 0, NULL, NULL),
    (801001, '101', 8010, 1, 1001, 1, 'A', 0, NULL, NULL);
INSERT INTO zarlo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, expedido, rotulo,
    quantidade, quantidade_expedido, quantidade_peso, tipo_unidade_medida, preco_unitario) VALUES
    (80010101, 800101, 1001, 1, NULL, 4, 4, 380.000, 'U', 10.00),
    (80010102, 800101, 1002, 1, NULL, 10, 10, 209.500, 'P', 35.50),
    (80010201, 800102, 1002, 1, NULL, 2, 2, 41.900, 'P', 40.00),
    (80010301, 800103, 1002, 0, NULL, 5, 0, 0, 'P', 40.00),
    (80020101, 800201, 1002, 1, NULL, 3, 3, 62.850, 'P', 40.00),
    (80030101, 800301, 1002, 1, NULL, 3, 3, 62.850, 'P', 40.00),
    (80040101, 800401, 1002, 1, NULL, 1, 1, 20.950, 'P', 40.00),
    (80040201, 800402, 1002, 0, NULL, 100, 2, 41.900, 'P', 40.00),
    (80040202, 800402, 1002, 0, 'CANCELADO', 5, 0, 0, 'P', 40.00),
    (80040301, 800403, 1002, 0, NULL, 5, 0, 0, 'P', 40.00),
    (80050101, 800501, 1002, 1, NULL, 2, 2, 41.900, 'P', 40.00),
    (80050201, 800502, 1002, 0, NULL, 2, 0, 0, 'P', 40.00),
    (80060101, 800601, 1002, 1, NULL, 1, 1, 20.950, 'P', 40.00),
    (80070101, 800701, 1002, 1, NULL, 1, 1, 20.950, 'P', 40.00),
    (80080101, 800801, 1002, 0, NULL, 200, 4, 83.800, 'P', 40.00),
    (80080102, 800801, 1001, 0, NULL, 2, 2, 190.000, 'U', 40.00),
    (80090101, 800901, 1002, 0, NULL, 10, 0, 0, 'P', 40.00),
    (80100101, 801001, 1002, 0, NULL, 1, 0, 0, 'P', 40.00);
-- What 8001 and its child carry (2 boxes of 8001, 1 of 8002): 19.4 t in all.
INSERT INTO zarlo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, numero_caixa, peso) VALUES
    (1, 80010102, '000000001', 9000.000), (2, 80010201, '000000002', 9000.000), (3, 80020101, '000000003', 1400.000);
)SQL";

class ClosingTest : public IntegrationTest {
protected:
    // Google Test calls this once before the suite's first test. The registers script (tables,
    // stub functions, grants) is handed to loadOnce under the key "fechamento" instead of being
    // replayed per test; only kClosingRows runs before each test.
    static void SetUpTestSuite() { loadOnce("fechamento", QString::fromUtf8(kClosingRegisters)); }

    void SetUp() override
    {
        // The base set-up comes first; the rows script and the reply default are applied after it.
        IntegrationTest::SetUp();
        // The script truncates the changeable tables with CASCADE, clears and refills parametros,
        // and inserts the rows again. The same keys (manifests 8001 to 8010, weighings 9001 to
        // 9006, CT-e orders 501 to 506) therefore exist at the start of every test. Because
        // protheus_chamada and protheus_recusa are truncated too, each test starts with no
        // recorded ERP calls and no refusals.
        testdb::adminExec(QString::fromUtf8(kClosingRows));
        // The webhook peer takes everything unless a test says otherwise.
        server.setDefaultReply(accepted());
    }

    // The Protheus ERP's two resources under an API with a URL.
    static void configurarProtheus()
    {
        // API 2 and its resources 20 and 21 name the two stub functions of the registers script.
        // Each stub logs its call in protheus_chamada and raises an exception when protheus_recusa
        // holds its key, so a test makes the ERP refuse by inserting a row there. The recurso to
        // insert is 'ROMANEIO' or 'RECLASSIFICACAO', as the stubs check, not the resource name
        // ROMANEIOEXPEDICAO.
        registerApi(2, QStringLiteral("Protheus ERP"), QStringLiteral("http://127.0.0.1:9/"));
        registerResource(20, 2, QStringLiteral("ROMANEIOEXPEDICAO"), QStringLiteral("zarlo_mat.protheus_romaneio"));
        registerResource(21, 2, QStringLiteral("RECLASSIFICACAO"),
                         QStringLiteral("zarlo_mat.protheus_reclassificacao"));
    }
    // What the Protheus stubs were called with ("RECURSO chave operacao [extra]").
    QStringList chamadasProtheus()
    {
        QStringList out;
        // Rows come in call order (the serial id). When extra is NULL, ' ' || extra is NULL and
        // COALESCE gives '', so a call without extra has no trailing blank. A stub that raises
        // rolls back its own log row along with the failing statement, so a refused call does not
        // appear here.
        QSqlQuery q = db.exec(QStringLiteral("SELECT recurso || ' ' || chave || ' ' || operacao || "
                                             "COALESCE(' ' || extra, '') FROM zarlo_mat.protheus_chamada ORDER BY id"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    // The manifest list of company 1 (of `empresa`) over the fixture's days,
    // standing on `romaneio`.
    void abrirLista(ManifestList& list, qint64 romaneio = 0, int empresa = 1)
    {
        list.formShow();
        // Company 2 is needed to reach 8006, the only manifest of that company in the rows.
        list.empresa = empresa;
        list.concluido = true;
        // Ten days back to today covers every manifest date in the rows, the oldest being 8007 at
        // three days back.
        list.dataInicial = QDate::currentDate().addDays(-10);
        list.dataFinal = QDate::currentDate();
        list.atualizaRomaneio();
        // 0 leaves the list where the refresh put it.
        if (romaneio != 0) {
            // A failed ASSERT inside this void helper returns only from the helper; the calling
            // test keeps running unless it checks for a fatal failure. The streamed number names
            // the manifest that was not found.
            ASSERT_TRUE(list.Q_Romaneio.locate(QStringLiteral("sequencial_romaneio"), romaneio)) << romaneio;
        }
    }

    QVariant campo(const QString& sql) { return db.scalar(sql); }
    QVariant romaneio(qint64 numero, const QString& coluna)
    {
        // coluna is spliced into the SQL as written, so it may be any expression over the row.
        // romaneio(8005, "numero_lacre") runs SELECT numero_lacre FROM zarlo_ven.romaneio WHERE
        // sequencial_romaneio = 8005, which on the fresh rows gives 'L-8005'.
        return db.scalar(
            QStringLiteral("SELECT %1 FROM zarlo_ven.romaneio WHERE sequencial_romaneio = %2").arg(coluna).arg(numero));
    }

    // A second station on the same database.
    struct OutraEstacao {
        // Every OutraEstacao uses this one connection name, and the destructor closes the
        // connection by it.
        static inline const QString kName = QStringLiteral("outra-estacao");
        Database db;
        // The connection is opened under kName before db attaches to it; the destructor undoes
        // both in reverse order.
        OutraEstacao()
        {
            testdb::openHostConnection(kName);
            db.attach(kName);
        }
        ~OutraEstacao()
        {
            // Let go of the row before the connection goes: a closed
            // connection's locks go only once its server process notices.
            if (db.inTransaction())
                db.rollback();
            db.detach();
            testdb::closeConnection(kName);
        }
        // Holds the manifest's row as a closing on that station would.
        void trava(qint64 numero)
        {
            // The transaction stays open after trava returns, so the row lock lasts until the
            // destructor rolls back.
            db.begin();
            // Without NOWAIT, PostgreSQL makes this wait while another transaction holds the row.
            // Calling trava on a row that the tested code still has locked does not return until
            // that lock goes.
            db.exec(QStringLiteral("SELECT 1 FROM zarlo_ven.romaneio WHERE sequencial_romaneio = %1 FOR UPDATE")
                        .arg(numero));
        }
        // Whether the row is free for that station now.
        bool consegueTravar(qint64 numero)
        {
            db.begin();
            bool ok = true;
            try {
                // NOWAIT makes PostgreSQL raise an error at once instead of waiting when another
                // transaction holds the row. A manifest number with no row raises nothing and
                // gives true.
                db.exec(QStringLiteral("SELECT 1 FROM zarlo_ven.romaneio WHERE sequencial_romaneio = %1 "
                                       "FOR UPDATE NOWAIT")
                            .arg(numero));
            } catch (const DatabaseError&) {
                // The DatabaseError caught here is the sign that the row is held elsewhere.
                ok = false;
            }
            // The rollback ends the probe in both outcomes. On success it lets go of the lock just
            // taken, so probing never holds the row; on failure it clears the transaction the
            // error aborted.
            db.rollback();
            return ok;
        }
    };

    // Dialogs that answer as told and record what was asked.
    struct Telas {
        // Default answers: senha goes to loginAprovacao and supervisor to verificaSenha. A test
        // changes them before the action to answer otherwise.
        ClosingScreens::Senha senha{true, QStringLiteral("TESTE")};
        ClosingScreens::Senha supervisor{true, QStringLiteral("SUPERVISOR")};
        // Returned by pesquisaRomaneio; it stays an invalid QVariant unless a test sets it.
        QVariant romaneioEscolhido;
        // Holds the SQL given to the last pesquisaRomaneio call.
        QString sqlPesquisa;
        // When detalhe or justificativa is left empty, that dialog answers false.
        std::function<bool(ManifestList&, const QString&)> detalhe;
        std::function<bool(JustificativaLiberacaoCarga&)> justificativa;
        // One entry per dialog opened, in call order. The detail dialog's entry carries the user
        // after a blank, such as "TF_ExpedicaoNovoRomaneioDetalhe TESTE".
        QStringList abertas;

        // Every callback captures this and reads the fields when it is called, not when screens()
        // runs, so a field changed later still takes effect. The Telas object must not be moved or
        // destroyed while the returned ClosingScreens may be called.
        ClosingScreens screens()
        {
            ClosingScreens s;
            s.loginAprovacao = [this](Session&) {
                abertas << QStringLiteral("TF_Login_Aprovacao");
                return senha;
            };
            s.verificaSenha = [this](Session&) {
                abertas << QStringLiteral("TF_Verifica_Senha");
                return supervisor;
            };
            // The list and the user are passed on to detalhe, so a test can act on the list from
            // inside the dialog and pick its answer.
            s.romaneioDetalhe = [this](ManifestList& list, const QString& usuario) {
                abertas << QStringLiteral("TF_ExpedicaoNovoRomaneioDetalhe ") + usuario;
                return detalhe ? detalhe(list, usuario) : false;
            };
            // The Session argument is not used; only the SQL is kept.
            s.pesquisaRomaneio = [this](Session&, const QString& sql) {
                abertas << QStringLiteral("TF_PesquisaGlobal2");
                sqlPesquisa = sql;
                return romaneioEscolhido;
            };
            s.justificativa = [this](JustificativaLiberacaoCarga& j) {
                abertas << QStringLiteral("TF_ExpedicaoNovoJustificativaLiberacaoCarga");
                return justificativa ? justificativa(j) : false;
            };
            return s;
        }
    };
};
