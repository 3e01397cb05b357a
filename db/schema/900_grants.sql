-- Everything the suite's sessions use is granted to the application role.

DO $$
DECLARE
    s text;
BEGIN
    FOREACH s IN ARRAY ARRAY['zarlo','zarlo_ven','zarlo_pcp','zarlo_pec','zarlo_mat','zarlo_fis',
                             'zarlo_rh','zarlo_fin','zarlo_fro','zarlo_nfe','sys'] LOOP
        EXECUTE format('GRANT USAGE ON SCHEMA %I TO zarlo_user', s);
        EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %I TO zarlo_user', s);
        EXECUTE format('GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %I TO zarlo_user', s);
        EXECUTE format('GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA %I TO zarlo_user', s);
    END LOOP;
END
$$;

REVOKE ALL ON zarlo.papel_aplicacao FROM zarlo_user;
GRANT EXECUTE ON FUNCTION zarlo.confere_senha_papel(text, text) TO PUBLIC;
GRANT EXECUTE ON FUNCTION zarlo.habilitar_papel(text, text) TO PUBLIC;
GRANT USAGE ON SCHEMA zarlo TO PUBLIC;

-- Registers that other modules maintain and that decide what a user may do
-- or where the plant's credentials point: the shipping sessions only read
-- them (a clerk must not raise his own permission flags, nor delete the rows
-- that limit the companies he sees).
REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON zarlo_rh.funcionario FROM zarlo_user;
REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON zarlo.usuario_empresa FROM zarlo_user;
REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON zarlo_mat.integracao_api FROM zarlo_user;
REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON zarlo_nfe.parametros FROM zarlo_user;
REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON zarlo.config_zarlo FROM zarlo_user;
