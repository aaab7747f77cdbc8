#pragma once
// The toolkit's own texts (file dialogs, standard buttons, the editor's context menu) in the
// language the user chose. A language file names its locale in section Info ("Locale=pt_BR");
// without one the toolkit speaks English.
#include <QString>

// Replaces the toolkit translations installed before with those for `locale`; true when a
// translation was found for it (false for English and for locales the system has none of).
bool FollowLanguageInToolkit(const QString& locale);
