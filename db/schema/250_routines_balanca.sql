-- Routines of the stations' scale parameters.

-- The serial port where a scale item was found by the port detection of a
-- shipping station. A blank port name stores nothing.
CREATE FUNCTION zarlo_pcp.pkg_parametro_balanca_item__setar_porta_serial_balanca(p_id_parametro_balanca_item bigint,
                                                                                 p_porta text)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF btrim(COALESCE(p_porta, '')) = '' THEN
        RETURN;
    END IF;
    UPDATE zarlo_pcp.parametro_balanca_item
       SET porta = p_porta
     WHERE id_parametro_balanca_item = p_id_parametro_balanca_item;
END
$$;
