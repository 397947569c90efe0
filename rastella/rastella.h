/* SPDX-License-Identifier: GPL-3.0-or-later */
/* Rastella: the system's imaging library. Plain C functions and variables with undecorated
 * names; every failure is the neutral result (null, 0 or FALSE). The caller that receives a new
 * HIMAGE releases it with DeleteImage or DeleteImagePointer. */
#ifndef GALVISTA_RASTELLA_H
#define GALVISTA_RASTELLA_H

#include "platform/drawing/win_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Declares a C interface in which an image is reached only through an opaque HIMAGE pointer, so
   callers never see the fields behind it. Functions that take HIMAGE* can put another handle into
   the caller's variable; those that take HIMAGE get a copy. Format options travel separately,
   through exported variables that belong to the whole process rather than to one image. The
   visibility attribute keeps these names exported even when the library is built with hidden
   symbols as the default. */
#define RASTELLA_API __attribute__((visibility("default")))

/* The kit's image handle; null means no image. */
typedef struct CKitImage* HIMAGE;

/* Handles, loading and drawing */
RASTELLA_API HIMAGE InitImageFile(const char* path);
RASTELLA_API HIMAGE InitImageDib(HGLOBAL packedDib);
RASTELLA_API HIMAGE InitImageBmp(HBITMAP dibSection);
RASTELLA_API HIMAGE ImageFromClipboard(void);
RASTELLA_API void ImageToClipboard(HIMAGE image);
RASTELLA_API BOOL IsLoaded(HIMAGE image);
RASTELLA_API BOOL IsValidAddress(HIMAGE image);
RASTELLA_API int IsVectorImage(HIMAGE image);
RASTELLA_API int GetWidth(HIMAGE image);
RASTELLA_API int GetHeight(HIMAGE image);
RASTELLA_API int GetNumBits(HIMAGE image);
RASTELLA_API int GetNumColors(HIMAGE image);
RASTELLA_API HPALETTE GetPalette(HIMAGE image);
RASTELLA_API int SetPalette(HIMAGE image, HDC dc);
RASTELLA_API HBITMAP GetDib(HIMAGE image);
RASTELLA_API HBITMAP GetHBitmap(HIMAGE image);
RASTELLA_API int DrawImage(HIMAGE image, HDC dc, int x, int y, int width, int height,
                           int stretchMode);
RASTELLA_API int DrawImageEx(HIMAGE image, HDC dc, int x, int y, int width, int height,
                             int stretchMode);
/* The handle comes by value, so the caller's variable still holds the old address afterwards and
   must not be used again. */
RASTELLA_API void DeleteImage(HIMAGE image);
RASTELLA_API void DeleteImagePointer(HIMAGE* image);
RASTELLA_API int LoadImageIntoMemory(HIMAGE* image);
RASTELLA_API int UnLoadImageFromMemory(HIMAGE* image);
RASTELLA_API int GetPageCount(HIMAGE image);
RASTELLA_API int GetPage(HIMAGE image, int fallback);
RASTELLA_API void SetPage(HIMAGE image, int page);
RASTELLA_API void Delay(void);
RASTELLA_API int Empty(void);

/* Transforms and thumbnails */
RASTELLA_API HBITMAP CreateEmptyDIBSection(int width, int height, COLORREF background);
RASTELLA_API HIMAGE Clone(HIMAGE image, int width, int height, int stretchMode,
                          COLORREF background);
/* Every parameter has to keep its place, the unused-looking fourth included. C linkage leaves
   parameter types out of the symbol, so a program built against another list would still link and
   pass its arguments in the wrong slots. */
RASTELLA_API int StretchImage(HIMAGE* image, int width, int height, int ignored, int stretchMode,
                              COLORREF background);
RASTELLA_API HIMAGE Rasterize(HIMAGE image, int maxWidth, int maxHeight, COLORREF background);
RASTELLA_API HIMAGE InitImageRast(const char* path, int maxWidth, int maxHeight,
                                  COLORREF background);
RASTELLA_API int Rotate(HIMAGE* image, double degrees, COLORREF fill);
RASTELLA_API BOOL CropImage(HIMAGE* image, int x1, int y1, int x2, int y2, int reductionOptions);
RASTELLA_API int ChangeColorDepth(HIMAGE* image, int bitsPerPixel, int reductionOptions);
/* Width and height go in and come back through the same two pointers, so a caller that still needs
   the original size has to copy it first. */
RASTELLA_API BOOL CalculateProportionallyRect(int* width, int* height, int maxWidth, int maxHeight);
RASTELLA_API HIMAGE CreateThumbnailImage(HIMAGE* source, int maxWidth, int maxHeight, BOOL framed,
                                         COLORREF background, BOOL screenDepth, BOOL force256,
                                         int bitsPerPixel);

/* Saving and format options */
RASTELLA_API int SaveImage(HIMAGE image, const char* path);
RASTELLA_API int SetQuality(HIMAGE image, int quality);
RASTELLA_API void SetPageAppend(int flag);
RASTELLA_API BOOL save2jpg(HIMAGE image, const char* path, int quality, int eightBit);
RASTELLA_API BOOL img2jpg(const char* source, const char* target, int quality, int eightBit);
RASTELLA_API BOOL save2gif(HIMAGE image, const char* path, int bitsPerPixel, int interlace,
                           int reduction);
RASTELLA_API BOOL img2gif(const char* source, const char* target, int bitsPerPixel, int interlace,
                          int reduction);
RASTELLA_API const char* GetExportExtensionsList(int value);
RASTELLA_API int CreateThumbnailFile(HIMAGE source, int maxWidth, int maxHeight, BOOL framed,
                                     BOOL screenDepth, BOOL force256, int bitsPerPixel,
                                     int* widthOut, int* heightOut, char* pathOut);

/* These lines only declare the variables; the library must define each one exactly once. A value
   set here stays in force for later calls until it is set again. */
RASTELLA_API extern int LOSSY_QUALITY;
RASTELLA_API extern int COMPRESS;
RASTELLA_API extern int APPEND;
RASTELLA_API extern int GIF_INTERLACE;
RASTELLA_API extern int PNG_FILTER;
RASTELLA_API extern int PNG_COMPRESS;
RASTELLA_API extern int TIFF_COMPRESS;
RASTELLA_API extern int TIFF_COLORMODEL;
RASTELLA_API extern int TIFF_FILLORDER;
/* An array, not a pointer: callers copy their text into it, at most 1023 bytes and the terminating
   zero. The size is compiled into callers, so changing it means rebuilding them. */
RASTELLA_API extern char TIFF_ARTIST[1024];
RASTELLA_API extern char TIFF_COPYRIGHT[1024];
RASTELLA_API extern int TIFF_ROWSPERSTRIP;
RASTELLA_API extern int TIFF_NEWSUBFILETYPE;

#ifdef __cplusplus
}
#endif

#endif
