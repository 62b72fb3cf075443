// What the removal of every kind of record shares: deleting a file or an
// empty folder, and telling what went or stayed.
#pragma once

// Counts and lists `path` as removed.
void note_removed(const char* path);

// Deletes a file (read-only or not); one in use is deleted at the next
// restart. Absent: nothing to do.
void delete_file_or_schedule(const char* path);

// Removes an empty folder that is not protected (shell_folders.h); one that is not empty
// is listed as left (and, when a restart is due anyway, removed then if it
// is empty by then).
void remove_folder_when_empty(const char* path);
