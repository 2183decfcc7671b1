/* Application identity and the maker's settings, as preprocessor macros so that
   the resource compiler and the C++ code read the same values.
   The maker's values are build settings: -DTARVIX_DEVELOPER=... overrides them. */
#ifndef TARVIX_VERSION_H
#define TARVIX_VERSION_H

#define TARVIX_TITLE "Tarvix"
#define TARVIX_VERSION_MAJOR 0
#define TARVIX_VERSION_MINOR 9
#define TARVIX_VERSION_REVISION 3

#define TARVIX_FILEVERSION_NUM 0, 9, 0, 3
#define TARVIX_FILE_VERSION_STR "0.09.0003"
#define TARVIX_PRODUCT_VERSION_STR "0.09.0003"
#define TARVIX_FILE_DESCRIPTION "Zur Zeitsteuerung des Tarvix Prozesses."
#define TARVIX_PRODUCT_NAME "Tarvix"
#define TARVIX_INTERNAL_NAME "Tarvix"
#define TARVIX_ORIGINAL_FILENAME "Tarvix.exe"

#ifndef TARVIX_COMPANY_NAME
#define TARVIX_COMPANY_NAME "Tarvix-Team"
#endif
#ifndef TARVIX_LEGAL_COPYRIGHT
#define TARVIX_LEGAL_COPYRIGHT "Copyright (C) 2026 Tarvix-Team"
#endif
#ifndef TARVIX_DEVELOPER
#define TARVIX_DEVELOPER "Tarvix-Team"
#endif
#ifndef TARVIX_SUPPORT_MAIL
#define TARVIX_SUPPORT_MAIL "support@example.org"
#endif
#ifndef TARVIX_WEB_HOST
#define TARVIX_WEB_HOST "www.example.org"
#endif
#ifndef TARVIX_HOME_PAGE
#define TARVIX_HOME_PAGE "https://www.example.org"
#endif
#ifndef TARVIX_RIGHTS_NOTICE
#define TARVIX_RIGHTS_NOTICE "(C) 2025-2026 Tarvix-Team"
#endif

#endif
