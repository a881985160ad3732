/**
 * The sign-in interaction: the login form the provider sends the browser to, and its submission.
 * Consent never needs a page (it is granted when the grant is loaded, see provider.ts); should the
 * provider still ask for it, it is granted here without a page.
 */
import express, { type Request, type Response, type NextFunction } from 'express';
import type Provider from 'oidc-provider';
import { z } from 'zod';
import type { AccountDirectory } from './accounts';
import { OIDC_MOUNT_PATH } from './provider';
import { errorPage, loginPage } from './pages';

const loginFormSchema = z.object({ login: z.string().max(320), password: z.string().max(1024) });

const EXPIRED = 'Сеанс входа не найден или истёк. Вернитесь в приложение и начните вход заново.';

export function createInteractionRouter(
  currentProvider: () => Provider,
  accounts: AccountDirectory,
): express.Router {
  const router = express.Router();
  const action = (uid: string) => `${OIDC_MOUNT_PATH}/interaction/${uid}/login`;

  router.get('/interaction/:uid', async (req, res, next) => {
    try {
      const provider = currentProvider();
      const details = await provider.interactionDetails(req, res);
      if (details.prompt.name === 'login') {
        res.type('html').send(loginPage({ action: action(details.uid) }));
        return;
      }
      if (!details.session) {
        res.status(400).type('html').send(errorPage('Вход прерван', EXPIRED));
        return;
      }
      const grant = new provider.Grant({
        accountId: details.session.accountId,
        clientId: String(details.params.client_id),
      });
      grant.addOIDCScope(String(details.params.scope ?? 'openid'));
      const grantId = await grant.save();
      await provider.interactionFinished(
        req,
        res,
        { consent: { grantId } },
        { mergeWithLastSubmission: true },
      );
    } catch (error) {
      next(error);
    }
  });

  router.post(
    '/interaction/:uid/login',
    express.urlencoded({ extended: false, limit: '16kb' }),
    async (req, res, next) => {
      try {
        const provider = currentProvider();
        const details = await provider.interactionDetails(req, res);
        const form = loginFormSchema.safeParse(req.body ?? {});
        const login = form.success ? form.data.login : '';
        const accountId = form.success ? accounts.authenticate(login, form.data.password) : null;
        if (!accountId) {
          res
            .status(401)
            .type('html')
            .send(
              loginPage({
                action: action(details.uid),
                login,
                error: 'Неверная почта или пароль.',
              }),
            );
          return;
        }
        await provider.interactionFinished(
          req,
          res,
          { login: { accountId } },
          { mergeWithLastSubmission: false },
        );
      } catch (error) {
        next(error);
      }
    },
  );

  // An interaction whose cookie is gone (expired, another browser) cannot go on.
  router.use((error: unknown, _req: Request, res: Response, next: NextFunction) => {
    if (error instanceof Error && error.name === 'SessionNotFound') {
      res.status(400).type('html').send(errorPage('Вход прерван', EXPIRED));
      return;
    }
    next(error);
  });

  return router;
}
