/**
 * Facts about the operating system and the application.
 *
 * Wire format: os.info -> {platform, type, family, version, arch, locale, exeExtension};
 * app.info -> {name, version, identifier}. Outside the desktop host both give null.
 */
import { invoke, isDesktopHost } from './bridge';

export interface OsInfo {
  platform: string;
  type: string;
  family: string;
  version: string;
  arch: string;
  /** BCP 47 tag ("ru-RU"), or null when the system names none. */
  locale: string | null;
  exeExtension: string;
}

export interface AppInfo {
  name: string;
  version: string;
  identifier: string;
}

export async function osInfo(): Promise<OsInfo | null> {
  if (!isDesktopHost()) return null;
  return invoke<OsInfo>('os.info');
}

export async function appInfo(): Promise<AppInfo | null> {
  if (!isDesktopHost()) return null;
  return invoke<AppInfo>('app.info');
}
