/*
 * Holds, as string constants, the names of the shipping detail screen's controls, grouped by area:
 * header, reading, weighing, grids and totals, and actions. Each constant's text is spelled
 * exactly like its identifier. As C++17 inline variables, each constant has one definition shared
 * by every translation unit that includes the header. The logic and the screen both refer to these
 * constants, so changing a value renames the control for both at once. Renaming only an identifier
 * stops every use from compiling until it is updated.
 */
#pragma once

#include <QString>

// The names of the shipping detail screen's controls, as the logic decides
// on them (ShippingDetail::controls) and the screen names its widgets
// (TF_ExpedicaoNovoDetalhe, DetailScreenLayout.cpp). One name, one place.
namespace ctl {

// The form itself (its caption).
inline const QString F_ExpedicaoNovoDetalhe = QStringLiteral("F_ExpedicaoNovoDetalhe");

// Header.
inline const QString Panel1 = QStringLiteral("Panel1");
// Because each text equals its identifier, searching for either one finds both the declaration and
// any place the name is written out as a literal.
inline const QString LabelRomaneio = QStringLiteral("LabelRomaneio");
inline const QString LabelRegiao = QStringLiteral("LabelRegiao");
inline const QString LabelPlaca = QStringLiteral("LabelPlaca");
inline const QString LabelTotalPedidoUnd = QStringLiteral("LabelTotalPedidoUnd");
inline const QString LabelTotalPedidoPeso = QStringLiteral("LabelTotalPedidoPeso");

// Reading.
inline const QString Panel3 = QStringLiteral("Panel3");
inline const QString gbModo = QStringLiteral("gbModo");
// The two mode names differ only after the rbEmbarque prefix. Swapping them by mistake still
// compiles and silently names the other control.
inline const QString rbEmbarqueLeitor = QStringLiteral("rbEmbarqueLeitor");
inline const QString rbEmbarqueBalanca = QStringLiteral("rbEmbarqueBalanca");
inline const QString LabelCodBarra = QStringLiteral("LabelCodBarra");
inline const QString EditCodBarra = QStringLiteral("EditCodBarra");
inline const QString Edit_Carcaca = QStringLiteral("Edit_Carcaca");
inline const QString cbLeituraDePallets = QStringLiteral("cbLeituraDePallets");
inline const QString cbImprimeEtiquetaCliente = QStringLiteral("cbImprimeEtiquetaCliente");
inline const QString cbImprimeEtqAut = QStringLiteral("cbImprimeEtqAut");
inline const QString cbPesaAutomatico = QStringLiteral("cbPesaAutomatico");
inline const QString panel_rastreabilidade = QStringLiteral("panel_rastreabilidade");
inline const QString CheckBox_LerEtiqueta = QStringLiteral("CheckBox_LerEtiqueta");
inline const QString CheckBox_Manual = QStringLiteral("CheckBox_Manual");
inline const QString pnlEtiquetaExpedida = QStringLiteral("pnlEtiquetaExpedida");
inline const QString pnlEstorno = QStringLiteral("pnlEstorno");
inline const QString LabelContador = QStringLiteral("LabelContador");

// Weighing.
inline const QString Panel2 = QStringLiteral("Panel2");
inline const QString Panel5 = QStringLiteral("Panel5");
inline const QString LabelLote = QStringLiteral("LabelLote");
// The numbered edits keep generic names, and their numbers do not follow field order: 1 is lot, 3
// is product, 2 is tare and 4 is pieces. Always go by the trailing comments, never by the number.
inline const QString NumEdit1 = QStringLiteral("NumEdit1"); // lot
inline const QString SpeedButtonLote = QStringLiteral("SpeedButtonLote");
inline const QString LabelProduto = QStringLiteral("LabelProduto");
inline const QString NumEdit3 = QStringLiteral("NumEdit3"); // product
inline const QString SpeedButtonProduto = QStringLiteral("SpeedButtonProduto");
inline const QString LabelTara = QStringLiteral("LabelTara");
inline const QString NumEdit2 = QStringLiteral("NumEdit2"); // tare
inline const QString LabelPecas = QStringLiteral("LabelPecas");
inline const QString NumEdit4 = QStringLiteral("NumEdit4"); // pieces
inline const QString LabelFator = QStringLiteral("LabelFator");
// nedtFatorPesagem does not follow the NumEditN pattern of the other weighing entries. Reach it
// only through this constant, not by building a name from a number.
inline const QString nedtFatorPesagem = QStringLiteral("nedtFatorPesagem");
inline const QString LabelPesoBruto = QStringLiteral("LabelPesoBruto");
inline const QString LabelPesoTara = QStringLiteral("LabelPesoTara");
inline const QString LabelPesoLiquido = QStringLiteral("LabelPesoLiquido");
inline const QString LabelPesoConfirmado = QStringLiteral("LabelPesoConfirmado");
inline const QString LabelTeclas = QStringLiteral("LabelTeclas");
inline const QString Label18 = QStringLiteral("Label18"); // product description
inline const QString chktarafixa = QStringLiteral("chktarafixa");
inline const QString DateEditAbate = QStringLiteral("DateEditAbate");
inline const QString cmbBalanca = QStringLiteral("cmbBalanca");
inline const QString b_Liga = QStringLiteral("b_Liga");
inline const QString DBLookupLinhaProducao = QStringLiteral("DBLookupLinhaProducao");
inline const QString LampadaConfirmacao = QStringLiteral("LampadaConfirmacao");

// Grids and totals.
inline const QString DBGrid2 = QStringLiteral("DBGrid2"); // orders
// Orders use DBGrid2, not DBGrid1. The grid number says nothing about which data the grid holds.
inline const QString DBGrid1 = QStringLiteral("DBGrid1"); // items
inline const QString DBGrid3 = QStringLiteral("DBGrid3"); // composition
inline const QString GB_Composicao = QStringLiteral("GB_Composicao");
inline const QString PanelTotais = QStringLiteral("PanelTotais");
inline const QString GroupBox4 = QStringLiteral("GroupBox4"); // "Pedido"
inline const QString LabelPedidoUnd = QStringLiteral("LabelPedidoUnd");
inline const QString LabelPedidoPeso = QStringLiteral("LabelPedidoPeso");
inline const QString LabelExpedidoUnd = QStringLiteral("LabelExpedidoUnd");
inline const QString LabelExpedidoPeso = QStringLiteral("LabelExpedidoPeso");
inline const QString LabelPesoTotalGeral = QStringLiteral("LabelPesoTotalGeral");
inline const QString GroupBox5 = QStringLiteral("GroupBox5"); // "Romaneio (total)"
inline const QString LabelRomaneioUnd = QStringLiteral("LabelRomaneioUnd");
inline const QString LabelRomaneioPeso = QStringLiteral("LabelRomaneioPeso");
inline const QString gbCapacidadeVeiculo = QStringLiteral("gbCapacidadeVeiculo");
inline const QString LabelCapacidade = QStringLiteral("LabelCapacidade");
inline const QString LabelCarregado = QStringLiteral("LabelCarregado");
inline const QString LabelRestanteCarga = QStringLiteral("LabelRestanteCarga");
inline const QString PanelContador = QStringLiteral("PanelContador");
// LabelContador is declared under Reading, away from PanelContador and this button. The grouping
// in this namespace only aids reading and has no effect on any value.
inline const QString B_ZerarContador = QStringLiteral("B_ZerarContador");
inline const QString PanelLegenda = QStringLiteral("PanelLegenda");
inline const QString Label5 = QStringLiteral("Label5"); // "Carregado"
inline const QString DBText10 = QStringLiteral("DBText10");

// Actions.
inline const QString b_detalhe = QStringLiteral("b_detalhe");
inline const QString B_Manual = QStringLiteral("B_Manual");
inline const QString B_Encerra = QStringLiteral("B_Encerra");
inline const QString B_Processo = QStringLiteral("B_Processo");
inline const QString btnEtiquetaCliente = QStringLiteral("btnEtiquetaCliente");
inline const QString B_UltimaEtiqueta = QStringLiteral("B_UltimaEtiqueta");
inline const QString B_Confirma = QStringLiteral("B_Confirma");
inline const QString B_Desativa = QStringLiteral("B_Desativa");
// Prefixes and case vary across names (panel_, pnl, Panel, b_, B_, btn). QString comparison is
// case-sensitive by default, so write each name exactly as declared.
inline const QString panel_liberarfaturamento = QStringLiteral("panel_liberarfaturamento");
inline const QString b_liberar_faturamento = QStringLiteral("b_liberar_faturamento");
inline const QString pnlArquivoArmazem = QStringLiteral("pnlArquivoArmazem");
inline const QString SpnArquivoArmazem = QStringLiteral("SpnArquivoArmazem");

// The buttons of the command table (TF_ExpedicaoNovoDetalhe::buildActions)
// carry their names there, with their popup entries ("mnu" + the name).

} // namespace ctl
