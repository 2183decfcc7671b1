/* Resource IDs shared by tarvix.rc and the Win32 code. Plain macros only:
   windres runs this through the C preprocessor too. */
#ifndef TARVIX_RESOURCE_IDS_H
#define TARVIX_RESOURCE_IDS_H

/* Lowest icon ID on purpose: Explorer shows the first icon group. */
#define IDI_TARVIX 1
#define IDI_SPLASH 2
#define IDI_LOGO 3

/* Splash picture as raw JPEG bytes, decoded at run time. */
#define IDR_SPLASH_JPEG 101

#endif
