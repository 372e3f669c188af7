/* The preview library: draws an NC program file as a BMP picture.
 *
 * Two drawing functions (the second one can be stopped part-way) and one
 * question about the last picture, callable from C. The caller owns both file names and the
 * colour and angle arrays for the duration of the call, and owns (and deletes) the BMP file
 * afterwards. Calls are serialised inside the library; a call leaves the caller's OpenGL context,
 * if any, untouched. The library keeps one drawing thread and context from its first picture to the
 * end of the process. */
#ifndef CORVELLE_FASKEL_H
#define CORVELLE_FASKEL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Results of CNCToBMP. */
enum {
  FASKEL_OK = 0,
  FASKEL_NO_MEMORY = -1,   /* the program file could not be held in memory */
  FASKEL_NO_NC_FILE = -2,  /* the program file cannot be opened, or shrank while read */
  FASKEL_NO_BMP_FILE = -3, /* the picture cannot be drawn or written */
  FASKEL_BAD_SIZE = -5,    /* width or height out of range; nothing touched */
  FASKEL_BAD_ANGLE = -6,   /* a view angle is not a finite number; nothing touched */
  FASKEL_STOPPED = -7      /* CNCToBMPStoppable was told to stop; no picture written */
};

/* Program types (the editor's file type codes). */
enum { FASKEL_GCODE = 0, FASKEL_APT_CL = 2, FASKEL_CONVERSATIONAL = 3 };

/* Size limits of the picture, in pixels. */
enum {
  FASKEL_MIN_WIDTH = 50,
  FASKEL_MAX_WIDTH = 2000,
  FASKEL_MIN_HEIGHT = 30,
  FASKEL_MAX_HEIGHT = 2000
};

/* Draws `ncFile` into a 24-bit BMP file of width x height pixels.
 *   bmpFile  the file to write; NULL writes "<temporary folder>/<name>.bmp",
 *            <name> being the program's file name without its extension.
 *   colours  NULL (white background, blue path, red rapid moves) or three
 *            colours 0x00BBGGRR: background, path, rapid moves.
 *   angles   view rotation in degrees about X, then Y, then Z; required.
 *            A program without any Y word is drawn in the lathe view instead.
 *   type     FASKEL_GCODE, FASKEL_APT_CL or FASKEL_CONVERSATIONAL; any other
 *            value draws no path.
 * Returns FASKEL_OK or one of the negative codes above. */
int CNCToBMP(const char* ncFile, const char* bmpFile, int width, int height,
             const uint32_t* colours, const double* angles, int type);

/* What the picture written by this thread's last CNCToBMP call says about
 * itself: "" when it shows the whole program; otherwise why and where the
 * path ends early, for instance "Work limit of 800 MB reached at line 1051206:
 * the program is shown up to there". The picture carries the same text
 * across its top. The text stays valid until the thread calls CNCToBMP or
 * CNCToBMPStoppable again; never NULL. */
const char* CNCToBMPNotice(void);

/* Draws as CNCToBMP does, for a caller that may stop wanting the picture:
 * `stop` is read now and then while the call waits for its turn and while it
 * draws; once *stop is not 0 the call ends with FASKEL_STOPPED and writes
 * no picture, within some tens of milliseconds (a program whose subprogram
 * calls are written out before its moves are read first finishes that, up
 * to a second or two for the largest). The caller owns *stop for the
 * duration of the call and sets it from any thread with an atomic store (C11
 * atomic_store on the int, C++ std::atomic_ref<int>). A NULL `stop` never
 * stops. */
int CNCToBMPStoppable(const char* ncFile, const char* bmpFile, int width, int height,
                      const uint32_t* colours, const double* angles, int type, const int* stop);

#ifdef __cplusplus
}
#endif

#endif
