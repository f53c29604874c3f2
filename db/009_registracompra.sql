-- Purchase registration. The program calls REGISTRACOMPRA inside the transaction that also
-- applies the document to products and stock, so a purchase is recorded and applied together
-- or not at all.

CREATE EXCEPTION E_COMPRA 'No se pudo registrar la compra';

SET TERM ^ ;

-- Copies register CAJA's document from the work tables into COMPRAS and PRODCOMP under a new
-- number drawn from GEN_NRODOC_COMPRA (never reused, even by registers saving at the same
-- moment) and returns it. The work-table rows stay; the caller still reads them.
CREATE OR ALTER PROCEDURE REGISTRACOMPRA (
    CAJA TYPE OF COLUMN COMPRASTEMP.CAJA)
RETURNS (
    NRODOC INTEGER)
AS
    DECLARE CABECERAS INTEGER;
BEGIN
    SELECT COUNT(*) FROM COMPRASTEMP WHERE CAJA = :CAJA INTO :CABECERAS;
    IF (CABECERAS <> 1) THEN
        EXCEPTION E_COMPRA 'El documento de compra de la caja ' || COALESCE(CAJA, '') || ' no está completo.';
    IF (NOT EXISTS (SELECT 1 FROM PRODCOMPTEMP WHERE CAJA = :CAJA)) THEN
        EXCEPTION E_COMPRA 'No hay productos ingresados en la compra.';

    NRODOC = GEN_ID(GEN_NRODOC_COMPRA, 1);

    INSERT INTO COMPRAS (NRODOC, FECHA, HORA, RUTPROVEEDOR, TIPODOC, NROFACTURA, ESCOMPRA,
                         DESCUENTO, IVA, IMPUESTO, TOTAL)
        SELECT :NRODOC, FECHA, HORA, RUTPROVEEDOR, TIPODOC, NROFACTURA, ESCOMPRA,
               DESCUENTO, IVA, IMPUESTO, TOTAL
        FROM COMPRASTEMP WHERE CAJA = :CAJA;

    INSERT INTO PRODCOMP (NRODOCUMENTO, CODIDBASICO, FECHA, HORA, CANTIDAD, ASALA,
                          COSTOBRUTOUNITARIO, COSTONETO, DESCUENTO, MARGEN, PRECIONETO,
                          PRECIOVENTA, PVENTAAUX)
        SELECT :NRODOC, CODIDBASICO, FECHA, HORA, CANTIDAD, ASALA,
               COSTOBRUTOUNITARIO, COSTONETO, DESCUENTO, MARGEN, PRECIONETO,
               PRECIOVENTA, PVENTAAUX
        FROM PRODCOMPTEMP WHERE CAJA = :CAJA;
END^

SET TERM ; ^
