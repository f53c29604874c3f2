-- Settings of the electronic receipts' sender, by name: the addresses of the SII's receipt
-- service (seed, token and status; upload), the certification hosts until the shop is
-- authorised to issue for real. Addresses are longer than a VARIOS item holds.
CREATE TABLE DTE_AJUSTES (
    NOMBRE VARCHAR(40) NOT NULL PRIMARY KEY,
    VALOR  VARCHAR(250)
);
INSERT INTO DTE_AJUSTES (NOMBRE, VALOR) VALUES ('UrlServicio', 'https://apicert.sii.cl/recursos/v1/');
INSERT INTO DTE_AJUSTES (NOMBRE, VALOR) VALUES ('UrlEnvio', 'https://pangal.sii.cl/recursos/v1/');
