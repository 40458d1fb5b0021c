#pragma once

// Names the system's time zone file in TZ when TZ is not set. Without TZ the
// C library checks /etc/localtime on the file system at every local-time
// conversion; a list of 10,000 measurement times paid for 10,000 file
// look-ups. With the same file named, it is read once. A TZ the user set is
// left alone.
void pinLocalTimeZone();
