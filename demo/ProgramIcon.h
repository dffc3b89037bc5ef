// The program icon's image (XPM lines), for the resource table.
#ifndef KELVO_DEMO_PROGRAMICON_H_
#define KELVO_DEMO_PROGRAMICON_H_

extern const char* const kProgramIconXpm[];

#endif  // KELVO_DEMO_PROGRAMICON_H_
